// The launcher's supply: the pieces that roll on the contour and its two feed
// ways (the Game's operations on it are in game/game_supply.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/ball/ball_colour.h"

namespace nurax::ob::logic {

class Ball;
class Sequence;

// What one supply step works with, per colour 0 to 8; the Game keeps it
// between steps only for its room.
struct SupplyScratch {
  std::array<std::int32_t, 9> counts{};
  // The pieces of each colour that could leave the supply.
  std::array<std::vector<boost::shared_ptr<Ball>>, 9> lists;
  // Colours of the creatures at the front of each way.
  std::array<bool, 9> wanted{};
  // Colours anywhere on the ways of the game.
  std::array<bool, 9> present{};
  std::vector<boost::shared_ptr<Ball>> dropped;
  std::vector<std::int32_t> order;

  void clear();
};

// The colour source of the initial supply: every colour of one chain once,
// in shuffled order, before any colour comes again.
class RandColorForInit {
 public:
  // The distinct plain colours 1 to 8 of the chain, ascending (none for a
  // null chain).
  explicit RandColorForInit(const Sequence* chain);

  // A colour drawn from the bag, which refills once empty. Without colours
  // of its own it draws a colour of the sub-level instead.
  std::int32_t operator()();

  const std::vector<std::int32_t>& colours() const { return colours_; }

 private:
  std::vector<std::int32_t> colours_;
  std::vector<std::int32_t> bag_;
};

// Whether the supply keeps track of a piece of this kind and colour: a plain
// piece of colour 1 to 8.
inline bool is_supply_colour(std::int32_t kind, std::int32_t colour) {
  return kind == ball_kind_plain && colour >= color_red && colour <= color_white;
}

}  // namespace nurax::ob::logic
