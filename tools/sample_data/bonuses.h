// The falling bonuses: a glossy token per kind turning in cels, the colour
// bombs, jewels with their glows, coins, the letters of the bonus word, and
// the shadows under them.
#pragma once

#include "painting.h"

namespace sample_data {

// Jewels 0 to jewel_kinds - 1, as many as "bonuses/@jewels_quantity".
inline constexpr int jewel_kinds = 3;

[[nodiscard]] bool write_bonuses(const std::filesystem::path& folder);

}  // namespace sample_data
