// The program's icon: the game's red ball, which the window shows in the
// desktop's task bar and title.
#pragma once

#include <filesystem>

namespace sample_data {

// The icon's side in pixels.
inline constexpr int icon_size = 64;

[[nodiscard]] bool write_icon(const std::filesystem::path& folder);

}  // namespace sample_data
