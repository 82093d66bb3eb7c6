// Loading the textures of an animation's maps relative to its folder:
// still images through the image cache, videos as video textures.
#pragma once

#include <cstdint>
#include <string>

#include "a3d/animation.h"
#include "a3d/load/animation_loader.h"
#include "a3d/objects/map.h"
#include "a3d/objects/material.h"

namespace nurax::lark::a3d {

// `folder` is empty or ends in "/". The map's texture name loses its
// extension; a video of its stem wins over a still image, and a map with
// texture frames loads one image per frame instead.
void load_textures(Map& map, AnimationLoaderBase& loader, const std::string& folder, std::int32_t report_mode);
// Both maps.
void load_textures(Material& material, AnimationLoaderBase& loader, const std::string& folder,
                   std::int32_t report_mode);
// Every object's material.
void load_textures(Animation& animation, AnimationLoaderBase& loader, const std::string& folder,
                   std::int32_t report_mode);

}  // namespace nurax::lark::a3d
