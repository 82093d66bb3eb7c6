// The one way an error the game cannot go on after reaches the player:
// the text goes to the error log and into an error box, and the program
// ends with fatal_error_status.
#pragma once

#include <string>

#include "platform/window/window.h"

namespace nurax::lark {

// The program's exit status after a fatal error.
inline constexpr int fatal_error_status = 1;

// Logs the text and shows it in the error box under the title, with the
// recent log entries below it. The game's window, when given, is hidden
// first: full screen it would hide the box.
void show_fatal_error(const std::string& title, const std::string& text, platform::HWND window = nullptr);

}  // namespace nurax::lark
