// The main window's position as the registry keeps it ("left; top"), the
// bounds within which a position is kept, and fitting a window into the
// desktop's work area.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace nurax::lark {

// The key below HKEY_CURRENT_USER; the aspect's sub-key follows.
inline constexpr const char* window_position_root = "Software\\Tavrisk\\CommonParam\\AppPos";

std::string window_position_text(int left, int top);
// An integer, one separating character and an integer, blanks between them
// skipped ("120; 64", "100,200"); nothing for any other text.
std::optional<platform::POINT> parse_window_position(std::string_view text);

// Positions far outside any desktop are neither written nor applied.
bool position_may_be_saved(const platform::RECT& window);
bool position_may_be_restored(int left, int top, int width, int height);

// The window's new rectangle: no wider and no higher than the work area
// (the client area keeps its aspect when it shrinks), centred in it. The
// frame is the window minus its client area.
platform::RECT fitted_window(const platform::RECT& work, const platform::RECT& window, const platform::RECT& client);

}  // namespace nurax::lark
