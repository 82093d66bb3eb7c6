// The playfield's machinery: the launcher with its shadow and lightnings,
// the creature's head and tail, the door of the lift shaft and the lift.
#pragma once

#include "painting.h"

namespace sample_data {

// The creature faces down the picture: the game turns it by its direction,
// and direction 0 is down the screen.
[[nodiscard]] bool write_pieces(const std::filesystem::path& folder);

}  // namespace sample_data
