// The ".a3d" reader: an object stream of versions 0 to 7 filling an
// animation with its objects, named transformations, cameras and fog.
#pragma once

#include "a3d/animation.h"
#include "a3d/objects/object.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

// Clears the animation and fills it from the stream after its header. The
// stream is not checked between values: from the first failed read on,
// nothing more is read and the rest keeps its defaults.
io::IStream& read_animation(io::IStream& in, Animation& animation);

// One object record into a default-constructed object, including the
// conversion of old sprite tracks.
io::IStream& read_object(io::IStream& in, Object& object);

}  // namespace nurax::lark::a3d
