/*
 * Stores a speed triple in a stream and reads it back; both functions have to keep the same field
 * order.
 */
#include "logic/chain/speed_triple.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t speed_triple_version = 0;

}  // namespace

void write_triple(io::OStream& out, const SpeedTriple& triple) {
  io::write_byte(out, speed_triple_version);
  out.write_int32(triple.x).write_int32(triple.y).write_int32(triple.z);
}

void read_triple(io::IStream& in, SpeedTriple& triple) {
  std::uint8_t version = 0;
  // The byte must be consumed here so that the three values after it line up.
  io::read_byte(in, version);
  in.read_int32(triple.x).read_int32(triple.y).read_int32(triple.z);
}

}  // namespace nurax::ob::logic
