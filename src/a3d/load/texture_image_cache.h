// The process-wide cache of animation texture images: held weakly under
// lower-cased keys, so a texture stays loaded only while something shows it.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "a3d/load/animation_loader.h"

namespace nurax::lark::a3d {

// What a missing texture does.
inline constexpr std::int32_t report_log = 0;
inline constexpr std::int32_t report_message_box = 1;
// Any other mode is silent and tries again at the next lookup.
inline constexpr std::int32_t report_silent = 2;

// The image of the texture name (its extension dropped) in the folder,
// through the loader when the cache holds none. Null for an empty name and
// for a missing image, which modes 0 and 1 report.
boost::shared_ptr<Lark::Image> find_texture_image(const std::string& name, const std::string& folder,
                                                  AnimationLoaderBase& loader, std::int32_t report_mode);

// Empties the cache; the images stay with their holders.
void clear_video_image_cache();

// The cache's keys, for tests.
std::size_t texture_image_cache_size();

}  // namespace nurax::lark::a3d
