#pragma once

#include <cstdint>
#include <vector>

namespace nurax::ob::logic {

// What a player carries from one stage of a campaign to the next.
struct GameStats {
  std::int32_t lives = 0;
  std::int32_t coins = 0;
  std::int32_t score = 0;
  // The lit letters of the bonus words, word by word in letter order.
  std::vector<std::uint8_t> letters;
};

}  // namespace nurax::ob::logic
