/*
 * Draws a random colour from those of the pieces inside a rectangle. The pieces are first reduced
 * to a list in which a colour stands once, however many pieces carry it, and the draw is made from
 * that list.
 */
#include "logic/ball/colour_pickers.h"

#include <bitset>

#include "logic/ball/ball.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "platform/random.h"

namespace nurax::ob::logic {

std::int32_t pick_colour(const std::vector<std::int32_t>& colours) {
  // Tested first because a remainder by size 0 is undefined.
  if (colours.empty()) return random_sub_level_colour();
  return colours[static_cast<std::size_t>(platform::rand()) % colours.size()];
}

std::vector<std::int32_t> colours_in_rect(const Game& game, const FieldRect& rect) {
  std::bitset<color_white + 1> present;
  for (const boost::shared_ptr<Sequence>& chain : game.chains()) {
    if (game.is_chain_removed(*chain)) continue;
    for (const Sequence::Piece& piece : chain->pieces()) {
      const std::int32_t colour = piece->colour();
      // The range check keeps the bit index inside the bitset, where set would throw.
      if (colour >= color_red && colour <= color_white && rect.contains(piece->position())) {
        present.set(static_cast<std::size_t>(colour));
      }
    }
  }
  std::vector<std::int32_t> colours;
  for (std::int32_t colour = color_red; colour <= color_white; ++colour) {
    if (present.test(static_cast<std::size_t>(colour))) colours.push_back(colour);
  }
  return colours;
}

std::int32_t random_field_colour(const Game& game) {
  return pick_colour(colours_in_rect(game, field_with_margin(game)));
}

}  // namespace nurax::ob::logic
