/*
 * Fills the resource system's animation callbacks with calls to the a3d loader, turning its boost
 * pointers into the std ones that load must return.
 */
#include "lark/app/animation_functions.h"

#include <algorithm>
#include "a3d/load/load.h"
#include "a3d/load/texture_image_cache.h"

#include "foundation/log/log.h"

namespace nurax::lark::app_animation {

namespace {

constexpr std::int32_t load_flag = a3d::report_silent;

}  // namespace

A3dFunctions a3d_functions() {
  A3dFunctions functions;
  functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
    boost::shared_ptr<a3d::Animation> loaded = a3d::load(path, load_flag);
    if (!loaded) return {};
    // The resource holds the loader's pointer through the deleter.
    return std::shared_ptr<a3d::Animation>(loaded.get(), [loaded](a3d::Animation*) {});
  };
  // Reads into the existing object, so pointers handed out by load stay valid.
  functions.reload = [](a3d::Animation& animation, const std::string& path) {
    if (!a3d::load(animation, path, load_flag)) {
      default_error_log.message() << "Animation '" << path << "' could not be read again; the old one stays";
    }
  };
  functions.memory_size = [](const a3d::Animation& animation) {
    // Clamped before the cast: a size of -1 would otherwise become 4294967295.
    return static_cast<std::uint32_t>(std::max(animation.memory_size(), 0));
  };
  return functions;
}

// The a3d:: qualifier is needed: without it the function would call itself.
void clear_video_image_cache() { a3d::clear_video_image_cache(); }

}  // namespace nurax::lark::app_animation
