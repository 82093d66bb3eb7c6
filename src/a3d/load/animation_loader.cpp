/*
 * Gives the pure virtual destructor the body that derived destructors call, and serves default
 * image requests from Lark::GetImageResource.
 */
#include "a3d/load/animation_loader.h"

#include "framework/graphics/image.h"
#include "framework/resource/framework_resources.h"

namespace nurax::lark::a3d {

AnimationLoaderBase::~AnimationLoaderBase() = default;

boost::shared_ptr<Lark::Image> DefaultAnimationLoader::load_image(const std::string& path) {
  return Lark::GetImageResource(path);
}

}  // namespace nurax::lark::a3d
