#include "foundation/files/told_once_box.h"

#include "foundation/log/log.h"
#include "platform/message_box.h"

namespace nurax {

bool ToldOnceBox::note(const std::function<bool()>& add) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (!add()) return false;
  }
  noted_.store(true, std::memory_order_release);
  return true;
}

void ToldOnceBox::show_pending(const std::function<std::string()>& text) {
  if (!noted_.load(std::memory_order_acquire)) return;
  platform::MessageBoxRequest box;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (told_) return;
    box.text = text();
    if (box.text.empty()) return;
    told_ = true;
  }
  box.title = title_;
  box.icon = platform::MessageBoxIcon::warning;
  // What the player was told, for whoever reads the log after them.
  io::log_warning.message() << "told in the box \"" << title_ << "\": " << box.text;
  static_cast<void>(platform::show_message_box(box));
}

void ToldOnceBox::reset_for_test(const std::function<void()>& clear) {
  const std::lock_guard<std::mutex> guard(lock_);
  clear();
  noted_.store(false, std::memory_order_release);
  told_ = false;
}

}  // namespace nurax
