/*
 * Writes and reads a piece's colour record, whose two numbers have the same type.
 */
#include "logic/ball/ball_colour.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t ball_colour_version = 0;

}  // namespace

void write_ball_colour(io::OStream& out, const BallColour& colour) {
  io::write_byte(out, ball_colour_version);
  // Colour goes first, unlike in Ball's constructor; a swap would compile and misread saved
  // pieces.
  out.write_int32(colour.colour).write_int32(colour.kind);
}

void read_ball_colour(io::IStream& in, BallColour& colour) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_int32(colour.colour).read_int32(colour.kind);
}

}  // namespace nurax::ob::logic
