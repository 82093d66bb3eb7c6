/*
 * Offers callbacks with the loader's signatures that read no file: load logs the path and returns
 * an empty pointer, and the rest do nothing.
 */
#include "lark/app/animation_stand_ins.h"

#include "foundation/log/log.h"

namespace nurax::lark::app_stand_ins {

A3dFunctions a3d_functions() {
  A3dFunctions functions;
  functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
    default_error_log.message() << "No animation loader: '" << path << "' stays empty";
    return {};
  };
  functions.reload = [](a3d::Animation&, const std::string&) {};
  // Zero, since load yields no animation to measure.
  functions.memory_size = [](const a3d::Animation&) -> std::uint32_t { return 0; };
  return functions;
}

void clear_video_image_cache() {}

}  // namespace nurax::lark::app_stand_ins
