// The main window's icon, a picture of the game's data.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace nurax::ob {

// The icon's picture below the data folder.
inline constexpr const char* window_icon_file = "images/icon.png";

// Gives the window's class the picture of the file (archive first, then
// disk) as its icon. A file that is missing or cannot be read is logged and
// the window goes on without an icon: false.
[[nodiscard]] bool set_window_icon(platform::HWND window, const std::string& file);

}  // namespace nurax::ob
