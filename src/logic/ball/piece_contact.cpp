/*
 * Compares two pieces, or two chains, through what each is attached to, settling missing chains
 * before anything is dereferenced.
 */
#include "logic/ball/piece_contact.h"

namespace nurax::ob::logic {

bool pieces_in_different_sections(const Ball& a, const Ball& b) {
  const Sequence* ca = a.chain();
  const Sequence* cb = b.chain();
  // Ways are compared by address, so equal shapes on separate Way objects still count as
  // different.
  if (ca == nullptr || cb == nullptr || &ca->way() != &cb->way()) return true;
  return ca->way().in_different_sections(a.segment(), b.segment());
}

bool same_colour_at_gap(const Sequence* behind, const Sequence* ahead) {
  if (behind == nullptr || ahead == nullptr || behind->empty() || ahead->empty()) return false;
  return colours_match(behind->front_piece()->colour(), ahead->rear_piece()->colour());
}

}  // namespace nurax::ob::logic
