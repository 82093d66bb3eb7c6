// The medals: every kind in its three grades (bronze, silver, gold), one
// picture each, for the medal row and the trophy room.
#pragma once

#include "painting.h"

namespace sample_data {

[[nodiscard]] bool write_medals(const std::filesystem::path& folder);

}  // namespace sample_data
