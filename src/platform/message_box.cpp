/*
 * Keeps the installed boxes in one mutex-guarded slot and turns a request into an answer.
 * show_message_box copies the candidates out under the lock, orders them and calls them until one
 * answers; when none does, it prints the text and returns the default answer. The button helpers
 * all start from message_box_buttons, so order, default and Escape agree for each set.
 */
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace nurax::platform {

namespace {

struct HandlerSlot {
  std::mutex lock;
  MessageBoxHandler handler;
  MessageBoxHandler display_box;
  KeyboardCheck display_box_takes_keyboard;
  MessageBoxHandler fallback_box;
};

// Built at the first call, so a box may be installed even from another file's static initializer.
HandlerSlot& handler_slot() {
  static HandlerSlot slot;
  return slot;
}

void install(MessageBoxHandler HandlerSlot::*place, MessageBoxHandler box) {
  HandlerSlot& slot = handler_slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.*place = std::move(box);
}

}  // namespace

void set_message_box_handler(MessageBoxHandler handler) { install(&HandlerSlot::handler, std::move(handler)); }

// Box and check change under one lock, so show_message_box never pairs a new box with the old
// check.
void set_display_message_box(MessageBoxHandler box, KeyboardCheck takes_keyboard) {
  HandlerSlot& slot = handler_slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.display_box = std::move(box);
  slot.display_box_takes_keyboard = std::move(takes_keyboard);
}

void set_fallback_message_box(MessageBoxHandler box) { install(&HandlerSlot::fallback_box, std::move(box)); }

std::vector<MessageBoxButton> message_box_buttons(MessageBoxButtons buttons) {
  using A = MessageBoxAnswer;
  switch (buttons) {
    case MessageBoxButtons::ok_cancel:
      return {{"OK", A::ok}, {"Cancel", A::cancel}};
    case MessageBoxButtons::abort_retry_ignore:
      return {{"Abort", A::abort}, {"Retry", A::retry}, {"Ignore", A::ignore}};
    case MessageBoxButtons::yes_no_cancel:
      return {{"Yes", A::yes}, {"No", A::no}, {"Cancel", A::cancel}};
    case MessageBoxButtons::yes_no:
      return {{"Yes", A::yes}, {"No", A::no}};
    case MessageBoxButtons::retry_cancel:
      return {{"Retry", A::retry}, {"Cancel", A::cancel}};
    case MessageBoxButtons::ok:
      break;
  }
  // A value outside the enum ends here too: the list is never empty and index 0 stays valid.
  return {{"OK", A::ok}};
}

std::size_t default_button_index(const MessageBoxRequest& request) {
  const std::size_t count = message_box_buttons(request.buttons).size();
  const bool valid = request.default_button >= 0 && static_cast<std::size_t>(request.default_button) < count;
  // With yes_no, 1 picks No, while 2 or -1 falls back to 0, Yes.
  return valid ? static_cast<std::size_t>(request.default_button) : 0;
}

MessageBoxAnswer default_answer(const MessageBoxRequest& request) {
  return message_box_buttons(request.buttons)[default_button_index(request)].answer;
}

// yes_no with default button 1 gives No; retry_cancel gives Cancel whatever the default.
MessageBoxAnswer escape_answer(const MessageBoxRequest& request) {
  const std::vector<MessageBoxButton> buttons = message_box_buttons(request.buttons);
  const bool cancels = std::any_of(buttons.begin(), buttons.end(),
                                   [](const MessageBoxButton& b) { return b.answer == MessageBoxAnswer::cancel; });
  return cancels ? MessageBoxAnswer::cancel : default_answer(request);
}

MessageBoxAnswer show_message_box(const MessageBoxRequest& request) {
  // Copies, called after the lock is released: a box may then install or show another without a
  // deadlock.
  std::vector<MessageBoxHandler> boxes;
  KeyboardCheck takes_keyboard;
  {
    HandlerSlot& slot = handler_slot();
    const std::lock_guard<std::mutex> guard(slot.lock);
    if (slot.handler) {
      boxes = {slot.handler};
    } else {
      boxes = {slot.display_box, slot.fallback_box};
      // The check is taken only with both boxes there, so the swap below always finds two entries.
      if (slot.display_box && slot.fallback_box) takes_keyboard = slot.display_box_takes_keyboard;
    }
  }
  // Asked as the box shows (outside the lock: it may ask the display).
  if (takes_keyboard && !takes_keyboard()) std::swap(boxes[0], boxes[1]);
  for (const MessageBoxHandler& box : boxes) {
    if (!box) continue;
    // An installed handler that gives nullopt leads straight to stderr, as the other boxes were
    // not collected.
    if (const std::optional<MessageBoxAnswer> answer = box(request)) return *answer;
  }
  std::fprintf(stderr, "%s\n%s\n", request.title.c_str(), request.text.c_str());
  std::fflush(stderr);
  return default_answer(request);
}

}  // namespace nurax::platform
