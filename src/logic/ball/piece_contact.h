// Contact tests between pieces: overlap, portal sections, and matching colours
// across the gap between two chains.
#pragma once

namespace nurax::ob::logic {

class Ball;
class Sequence;

// How far two pieces overlap: max(0, 2R - centre distance).
float piece_overlap(const Ball& a, const Ball& b);
// As piece_overlap, but a piece without a chain never touches a chain
// piece on a segment that is not visible.
float piece_overlap_visible(const Ball& a, const Ball& b);
// Whether a portal lies between two pieces of chains on one way; true for
// pieces that are not both on chains of the same way.
bool pieces_in_different_sections(const Ball& a, const Ball& b);
// Whether the front-most piece of behind and the rear-most piece of ahead
// have matching colours; false when either chain is missing or empty.
bool same_colour_at_gap(const Sequence* behind, const Sequence* ahead);

}  // namespace nurax::ob::logic
