// Version words of the animation bodies: a body stored without one starts
// with its first value, so a word that is not a version is read again.
#pragma once

#include <cstdint>

#include "foundation/stream/stream.h"

namespace nurax::g {

// Moves the input back over the `bytes` just read. A stream that cannot
// move back fails rather than read on out of step.
void step_back(io::IStream& in, std::int64_t bytes);

}  // namespace nurax::g
