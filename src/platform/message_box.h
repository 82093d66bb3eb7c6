// Modal message boxes. Without a display the text goes to stderr and the
// default answer is taken; the window layer plugs in a real box, and a
// higher layer may add one of its own for where that box cannot show, or
// would leave the keyboard with a window behind it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nurax::platform {

enum class MessageBoxButtons { ok, ok_cancel, abort_retry_ignore, yes_no_cancel, yes_no, retry_cancel };
enum class MessageBoxIcon { none, error, warning, information, question };
// The answers, numbered as the original's message boxes numbered them.
enum class MessageBoxAnswer { ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7 };

struct MessageBoxRequest {
  std::string title;
  std::string text;
  MessageBoxButtons buttons = MessageBoxButtons::ok;
  int default_button = 0;  // index into the buttons, left to right
  MessageBoxIcon icon = MessageBoxIcon::none;
  bool top_most = false;
};

struct MessageBoxButton {
  const char* label;
  MessageBoxAnswer answer;
};

// A box the window layer can show; nullopt when it could not show one.
using MessageBoxHandler = std::function<std::optional<MessageBoxAnswer>(const MessageBoxRequest&)>;

// Installs the handler, which takes every box (an empty one puts back the
// display's box and the fallback, or the stderr stand-in without them).
void set_message_box_handler(MessageBoxHandler handler);

// Whether a box takes the keyboard as it shows on the desktop as it is now.
using KeyboardCheck = std::function<bool()>;

// The window layer's box, used while no handler is installed, and whether
// it takes the keyboard (an empty check: it always does). Where it does
// not, the fallback is tried first: the player's answer would go to the
// window behind the box.
void set_display_message_box(MessageBoxHandler box, KeyboardCheck takes_keyboard = {});

// The box tried when the display's box could not show the request (or
// there is none yet), or first where that box would not take the
// keyboard; the stderr stand-in comes after both.
void set_fallback_message_box(MessageBoxHandler box);

// Shows the box and waits for the answer.
MessageBoxAnswer show_message_box(const MessageBoxRequest& request);

// The buttons of a set, left to right.
std::vector<MessageBoxButton> message_box_buttons(MessageBoxButtons buttons);

// The index of the default button (the first when the request names none
// of its buttons), and its answer.
std::size_t default_button_index(const MessageBoxRequest& request);
MessageBoxAnswer default_answer(const MessageBoxRequest& request);

// What Escape and closing the box answer: Cancel where the box has it,
// else the default answer.
MessageBoxAnswer escape_answer(const MessageBoxRequest& request);

}  // namespace nurax::platform
