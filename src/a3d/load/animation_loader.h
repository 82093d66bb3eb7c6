// Where an animation's textures come from: an exchangeable image loader and
// the default one, which asks the application's image resources.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace Lark {
class Image;
}

namespace nurax::lark::a3d {

class AnimationLoaderBase {
 public:
  AnimationLoaderBase() = default;
  AnimationLoaderBase(const AnimationLoaderBase&) = delete;
  AnimationLoaderBase& operator=(const AnimationLoaderBase&) = delete;
  virtual ~AnimationLoaderBase() = 0;

  // `path`: folder, "/", file stem, no extension. Null when there is no
  // such image.
  virtual boost::shared_ptr<Lark::Image> load_image(const std::string& path) = 0;
};

class DefaultAnimationLoader : public AnimationLoaderBase {
 public:
  // The image resource whose id is the path.
  boost::shared_ptr<Lark::Image> load_image(const std::string& path) override;
};

}  // namespace nurax::lark::a3d
