// The fixed-size record of a sub-level's rules: supply, bonus and coin credit,
// lives from coins, the shooting block and the field size.
#pragma once

#include <cstdint>

namespace nurax::ob::logic {

// The Game's per-sub-level rule record (36 bytes); zero until set.
struct GameRules {
  // Pieces added to the supply at a time.
  std::int32_t storage = 0;
  // Bounds of the removal credit before the next falling bonus / coin.
  float bonus_min = 0.0f;
  float bonus_max = 0.0f;
  float coin_min = 0.0f;
  float coin_max = 0.0f;
  std::int32_t coins_for_life = 0;
  // Seconds from the start during which the launcher can neither shoot nor swap.
  float time_block_shoot = 0.0f;
  // Size of the playing field.
  float desktop_lx = 0.0f;
  float desktop_ly = 0.0f;

  void clear() { *this = GameRules{}; }

  friend bool operator==(const GameRules&, const GameRules&) = default;
};

static_assert(sizeof(GameRules) == 36);

}  // namespace nurax::ob::logic
