// The desktop's message box: zenity, run as a program of its own. SDL's box
// is not used: before zenity it tries a box of its own in a forked child
// that goes on running library code (Xlib, the allocator), which blocks for
// good on a lock another thread of the program held at the fork. zenity is
// started through posix_spawn, whose child only execs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace nurax::platform {

// zenity's arguments for the request: a question without its own buttons,
// one button of the request's each, left to right, the text as it is,
// wrapped by zenity to fit the screen.
std::vector<std::string> zenity_arguments(const MessageBoxRequest& request);

// The answer of a zenity that ended with `wait_status` (as waitpid gives
// it; -1 where its end is unknown), having written `output`: the button it names, the Escape answer where
// the box was closed without one; none where zenity could not show it.
std::optional<MessageBoxAnswer> zenity_answer(const MessageBoxRequest& request, int wait_status,
                                              std::string_view output);

// Shows the request in zenity and waits for the answer; none where no
// display is open, zenity is not installed or could not show it. A request
// to end the program ends the box as with its default answer.
std::optional<MessageBoxAnswer> show_zenity_box(const MessageBoxRequest& request);

}  // namespace nurax::platform
