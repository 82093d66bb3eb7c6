/*
 * Stands between notes that arrive on any thread and a single telling. The flag noted_ is a cheap
 * hint, read without the lock; told_, read and written under it, decides. The owner's closures run
 * while the mutex is held, and it is not recursive, so they must not call back into the same box.
 */
#include "foundation/files/told_once_box.h"

#include <cstdio>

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

void ToldOnceBox::show_pending(const std::function<std::string()>& text, Telling telling) {
  if (!noted_.load(std::memory_order_acquire)) return;
  platform::MessageBoxRequest box;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (told_) return;
    box.text = text();
    // Leaves told_ unset, so an empty text does not use up the session's one telling.
    if (box.text.empty()) return;
    // Set before the lock is released and the box opens: a thread that notes meanwhile need not
    // wait for the player, but what it adds gets no second box.
    told_ = true;
  }
  if (telling == Telling::in_writing) {
    io::log_warning.message() << "told on standard error \"" << title_ << "\": " << box.text;
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), box.text.c_str());
    std::fflush(stderr);
    return;
  }
  box.title = title_;
  box.icon = platform::MessageBoxIcon::warning;
  // What the player was told, for whoever reads the log after them.
  io::log_warning.message() << "told in the box \"" << title_ << "\": " << box.text;
  static_cast<void>(platform::show_message_box(box));
}

std::string ToldOnceBox::take(const std::function<std::string()>& text) {
  const std::lock_guard<std::mutex> guard(lock_);
  std::string taken = text();
  if (!taken.empty()) told_ = true;
  return taken;
}

void ToldOnceBox::reset_for_test(const std::function<void()>& clear) {
  const std::lock_guard<std::mutex> guard(lock_);
  clear();
  noted_.store(false, std::memory_order_release);
  told_ = false;
}

}  // namespace nurax
