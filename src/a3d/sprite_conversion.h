// Turning an old object's sprite track (positions and sizes per key) into
// texture frames of its first map chosen by a texture switcher.
#pragma once

#include "a3d/controllers/transformation_controller.h"
#include "a3d/objects/object.h"

namespace nurax::lark::a3d {

// Makes the object a sprite lying in the x-y plane with one frame per
// position key. An object without vertices has no box to measure the
// frames by and is left as it is.
void convert_sprite_track(Object& object, const g::DiscreteTransformationController& sprite_track);

}  // namespace nurax::lark::a3d
