// Lark::FrameworkResources: the application's resources as the framework
// keeps them: the framework resource manager over the manifest and the
// group resource manager that shares images and image fonts by path.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "framework/app/app_resources.h"
#include "resources/resource_manager.h"

namespace Lark {

class Font;
class Image;
class LarkAppBase;
class ResourceManager;

class FrameworkResources : public AppResources {
 public:
  // Makes the framework resource manager over the application.
  explicit FrameworkResources(LarkAppBase* app);
  ~FrameworkResources() override;

  // A plain resource manager, unless one was given first.
  void CreateResourceManager() override;
  // "lark::image" and "lark::font"; image fonts take their glyph images
  // from the "lark::image" resources too.
  void RegisterResourceLoaders() override;
  void DeleteResourceManager() override;
  boost::shared_ptr<Image> GetImage(const std::string& id) override;

  // The adapter puts its own managers in place of these.
  void SetResourceManager(std::unique_ptr<nurax::resources::ResourceManager> manager);
  nurax::resources::ResourceManager* GetResourceManager() const { return mResourceManager.get(); }
  void SetFrameworkManager(std::unique_ptr<ResourceManager> manager);
  ResourceManager* GetFrameworkManager() const { return mFrameworkManager.get(); }

  // Those of an application (null when it has none).
  static FrameworkResources* Of(const LarkAppBase* app);
  static nurax::resources::ResourceManager* ResourceManagerOf(const LarkAppBase* app);
  // The process's application's purge-images setting (on without one).
  static bool PurgeImages();

 private:
  std::unique_ptr<ResourceManager> mFrameworkManager;
  std::unique_ptr<nurax::resources::ResourceManager> mResourceManager;
  bool mFontImagesInstalled = false;
};

// The object of the "lark::image" or "lark::font" resource of a path, as
// the manager holds it (made through its loader when missing); empty
// without a manager, when the resource holds none, or when it is of another
// class. The forms without a manager use the process's application's.
boost::shared_ptr<Image> GetImageResource(nurax::resources::ResourceManager* manager, const std::string& path);
boost::shared_ptr<Image> GetImageResource(const std::string& path);
boost::shared_ptr<Font> GetFontResource(nurax::resources::ResourceManager* manager, const std::string& path);
boost::shared_ptr<Font> GetFontResource(const std::string& path);

}  // namespace Lark
