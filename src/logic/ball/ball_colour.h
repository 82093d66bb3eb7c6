// Piece colours and special kinds, the rule for matching colours, and the
// colour record stored in a piece's body.
#pragma once

#include <cstdint>

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// Colour codes of ball pieces, shared by chains, bonuses and the view.
enum Color : std::int32_t {
  // An empty piece; matches nothing.
  color_none = 0,
  color_red = 1,
  color_green = 2,
  color_blue = 3,
  color_yellow = 4,
  color_black = 5,
  color_grey = 6,
  color_purple = 7,
  color_white = 8,
  // Matches every colour except none.
  color_wild = 9,
};

// Special kinds of ball pieces; -1 in a piece the factory made before loading.
enum BallKind : std::int32_t {
  ball_kind_unset = -1,
  ball_kind_plain = 0,
  ball_kind_bomb = 1,
  ball_kind_lightning = 2,
  ball_kind_aiming_hit = 3,
};

// Both colours non-zero and either wild or equal.
constexpr bool colours_match(std::int32_t a, std::int32_t b) {
  return a != color_none && b != color_none && (a == color_wild || b == color_wild || a == b);
}

// The colour record inside a piece's body: a version byte 0, the colour,
// then the kind.
struct BallColour {
  std::int32_t colour = -1;
  std::int32_t kind = ball_kind_unset;

  friend bool operator==(const BallColour&, const BallColour&) = default;
};

void write_ball_colour(io::OStream& out, const BallColour& colour);
void read_ball_colour(io::IStream& in, BallColour& colour);

}  // namespace nurax::ob::logic
