// The speed triple of movers (speed, maximum speed, acceleration), its stored
// form, and a sign helper.
#pragma once

#include <cstdint>

#include "foundation/math/vector3.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// Speed (signed, path units per second; positive is ahead along the path),
// max_speed and acceleration of a mover.
using SpeedTriple = math::Vector3<float>;

// The 13-byte stored form inside the bodies of chains, shots and creature
// regions: a version byte 0, then the three floats.
void write_triple(io::OStream& out, const SpeedTriple& triple);
void read_triple(io::IStream& in, SpeedTriple& triple);

// 0 for 0, 1 above it, -1 otherwise (NaN included).
constexpr std::int32_t sign(float v) {
  if (v == 0.0f) return 0;
  return v > 0.0f ? 1 : -1;
}

}  // namespace nurax::ob::logic
