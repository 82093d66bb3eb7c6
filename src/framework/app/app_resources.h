// The resources as the application object reaches them: the group resource
// manager with its loaders and the image of a path. This base holds none and
// loads nothing; the resource layer takes its place.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

namespace Lark {

class Image;

class AppResources {
 public:
  AppResources() = default;
  AppResources(const AppResources&) = delete;
  AppResources& operator=(const AppResources&) = delete;
  virtual ~AppResources() = default;

  // Init makes the group resource manager, then registers its loaders.
  virtual void CreateResourceManager() {}
  virtual void RegisterResourceLoaders() {}
  virtual void DeleteResourceManager() {}
  // The image of a path, one object shared by everyone who asks; empty in
  // this base.
  virtual boost::shared_ptr<Image> GetImage(const std::string& /*id*/) { return {}; }

  // Loaded images keep only packed pixels while their textures hold them.
  bool mPurgeImages = true;
};

}  // namespace Lark
