// The ".snd" reader: the sound events of an animation (names, start and stop
// times, loop and fade flags) and whether the animation loops.
#pragma once

#include "a3d/animation.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

// Appends the events of the stream (after its header) to the animation's
// sounds and reads its loop flag. Versions 0 and 1 are ordered by time.
void read_sounds(io::IStream& in, Animation& animation);

}  // namespace nurax::lark::a3d
