#include "platform/message_box.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace nurax::platform {

namespace {

struct HandlerSlot {
  std::mutex lock;
  MessageBoxHandler handler;
  MessageBoxHandler display_box;
};

HandlerSlot& handler_slot() {
  static HandlerSlot slot;
  return slot;
}

std::vector<MessageBoxAnswer> answers_of(MessageBoxButtons buttons) {
  using A = MessageBoxAnswer;
  switch (buttons) {
    case MessageBoxButtons::ok:
      return {A::ok};
    case MessageBoxButtons::ok_cancel:
      return {A::ok, A::cancel};
    case MessageBoxButtons::abort_retry_ignore:
      return {A::abort, A::retry, A::ignore};
    case MessageBoxButtons::yes_no_cancel:
      return {A::yes, A::no, A::cancel};
    case MessageBoxButtons::yes_no:
      return {A::yes, A::no};
    case MessageBoxButtons::retry_cancel:
      return {A::retry, A::cancel};
  }
  return {A::ok};
}

}  // namespace

void set_message_box_handler(MessageBoxHandler handler) {
  HandlerSlot& slot = handler_slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.handler = std::move(handler);
}

void set_display_message_box(MessageBoxHandler box) {
  HandlerSlot& slot = handler_slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.display_box = std::move(box);
}

MessageBoxAnswer default_answer(const MessageBoxRequest& request) {
  const std::vector<MessageBoxAnswer> answers = answers_of(request.buttons);
  const bool valid = request.default_button >= 0 && static_cast<std::size_t>(request.default_button) < answers.size();
  return answers[valid ? static_cast<std::size_t>(request.default_button) : 0];
}

MessageBoxAnswer show_message_box(const MessageBoxRequest& request) {
  MessageBoxHandler handler;
  {
    HandlerSlot& slot = handler_slot();
    const std::lock_guard<std::mutex> guard(slot.lock);
    handler = slot.handler ? slot.handler : slot.display_box;
  }
  if (handler) {
    if (const std::optional<MessageBoxAnswer> answer = handler(request)) return *answer;
  }
  std::fprintf(stderr, "%s\n%s\n", request.title.c_str(), request.text.c_str());
  std::fflush(stderr);
  return default_answer(request);
}

}  // namespace nurax::platform
