// Contact tests between pieces: overlap, portal sections, and matching colours
// across the gap between two chains.
#pragma once

#include <algorithm>
#include <cmath>

#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

// How far two pieces overlap: max(0, 2R - centre distance).
inline float piece_overlap(const Ball& a, const Ball& b) {
  const float diameter = 2.0f * settings::ball_radius.value();
  return std::max(0.0f, diameter - math::distance(a.position(), b.position()));
}

// A quick test for the overlap tests: true only for pieces whose centres lie
// more than two diameters apart along x or y, which never overlap (the
// distance is never below either of its sides, rounding included).
inline bool pieces_far_apart(const Ball& a, const Ball& b) {
  const float reach = 4.0f * settings::ball_radius.value();
  const math::Point2<float> d = b.position() - a.position();
  return std::fabs(d.x) > reach || std::fabs(d.y) > reach;
}

// As piece_overlap, but a piece without a chain never touches a chain
// piece on a segment that is not visible. Every shot tests every piece each
// step, so this is inline.
inline float piece_overlap_visible(const Ball& a, const Ball& b) {
  const auto on_hidden_segment = [](const Ball& piece) { return !piece.chain()->way().visible_at(piece.segment()); };
  const bool a_chained = a.chain() != nullptr;
  const bool b_chained = b.chain() != nullptr;
  if (a_chained && !b_chained && on_hidden_segment(a)) return 0.0f;
  if (b_chained && !a_chained && on_hidden_segment(b)) return 0.0f;
  return piece_overlap(a, b);
}

// Whether a portal lies between two pieces of chains on one way; true for
// pieces that are not both on chains of the same way.
bool pieces_in_different_sections(const Ball& a, const Ball& b);
// Whether the front-most piece of behind and the rear-most piece of ahead
// have matching colours; false when either chain is missing or empty.
bool same_colour_at_gap(const Sequence* behind, const Sequence* ahead);

}  // namespace nurax::ob::logic
