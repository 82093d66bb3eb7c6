// How the application's "a3d::animation" resources read their files: the
// animation loader with the load flag 2, and the textures' video-image cache.
#pragma once

#include "lark/resource/resource_a3d.h"

namespace nurax::lark::app_animation {

A3dFunctions a3d_functions();
// Empties the animation textures' video-image cache.
void clear_video_image_cache();

}  // namespace nurax::lark::app_animation
