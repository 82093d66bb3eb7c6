// The numbers of the falling bonus kinds, as the probability table and the
// falling bonuses use them.
#pragma once

#include <cstdint>

namespace nurax::ob::logic {

// The kinds of falling bonuses.
enum BonusType : std::int32_t {
  empty_type = 0,
  wild_ball = 1,
  slowing = 2,
  go_back = 3,
  stop = 4,
  bomb = 5,
  lightning = 6,
  color_bomb = 7,
  pull_in = 8,
  intensifier = 9,
  progress = 10,
  jewel = 11,
  coin = 12,
  letter = 13,
  aiming_hit = 14,
  sequence_acceleration = 15,
};

}  // namespace nurax::ob::logic
