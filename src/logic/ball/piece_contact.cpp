#include "logic/ball/piece_contact.h"

#include <algorithm>

#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

namespace {

bool on_hidden_segment(const Ball& piece) { return !piece.chain()->way().visible_at(piece.segment()); }

}  // namespace

float piece_overlap(const Ball& a, const Ball& b) {
  const float diameter = 2.0f * settings::ball_radius.value();
  return std::max(0.0f, diameter - math::distance(a.position(), b.position()));
}

float piece_overlap_visible(const Ball& a, const Ball& b) {
  const bool a_chained = a.chain() != nullptr;
  const bool b_chained = b.chain() != nullptr;
  if (a_chained && !b_chained && on_hidden_segment(a)) return 0.0f;
  if (b_chained && !a_chained && on_hidden_segment(b)) return 0.0f;
  return piece_overlap(a, b);
}

bool pieces_in_different_sections(const Ball& a, const Ball& b) {
  const Sequence* ca = a.chain();
  const Sequence* cb = b.chain();
  if (ca == nullptr || cb == nullptr || &ca->way() != &cb->way()) return true;
  return ca->way().in_different_sections(a.segment(), b.segment());
}

bool same_colour_at_gap(const Sequence* behind, const Sequence* ahead) {
  if (behind == nullptr || ahead == nullptr || behind->empty() || ahead->empty()) return false;
  return colours_match(behind->front_piece()->colour(), ahead->rear_piece()->colour());
}

}  // namespace nurax::ob::logic
