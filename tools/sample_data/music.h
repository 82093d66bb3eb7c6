// The background music: a four-channel tracker module composed from code
// (bass, a lead line over a chord progression and drums), looping.
#pragma once

#include <filesystem>

namespace sample_data {

// "Music/theme.mod".
[[nodiscard]] bool write_music(const std::filesystem::path& folder);

}  // namespace sample_data
