/*
 * Holds one process-wide pointer, null until set; nothing here deletes the object it points to.
 */
#include "a3d/render/animation_sounds.h"

namespace nurax::lark::a3d {

namespace {

AnimationSounds* installed_sounds = nullptr;

}  // namespace

void set_animation_sounds(AnimationSounds* sounds) { installed_sounds = sounds; }

AnimationSounds* animation_sounds() { return installed_sounds; }

}  // namespace nurax::lark::a3d
