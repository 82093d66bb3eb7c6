// What the application needs of the animation system before its loader and
// its video-image cache exist: reading functions that load nothing, and a
// cache with nothing to empty.
#pragma once

#include "lark/resource/resource_a3d.h"

namespace nurax::lark::app_stand_ins {

// "a3d::animation" resources stay empty; each load is logged.
A3dFunctions a3d_functions();
// Empties the animation textures' video-image cache.
void clear_video_image_cache();

}  // namespace nurax::lark::app_stand_ins
