// The star effects of the playfield: sparkles, bursts, rings, fireballs and
// bolts, each a row of cels that plays once over the star's life.
#pragma once

#include "painting.h"

namespace sample_data {

[[nodiscard]] bool write_effects(const std::filesystem::path& folder);

}  // namespace sample_data
