// The pictures of the menu screens: their backgrounds, the main menu's
// captioned buttons, the campaign map's level and sub-level markers, the
// dialog panels, the help page's effects and the start-up logo.
#pragma once

#include <filesystem>

namespace sample_data {

[[nodiscard]] bool write_menus(const std::filesystem::path& folder);

}  // namespace sample_data
