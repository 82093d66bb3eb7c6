/*
 * Holds one message for the session: note writes it and show_pending supplies it, both through
 * callbacks given to box_.
 */
#include "foundation/files/lock_notice.h"

namespace nurax {

void LockNotice::note(const std::string& folder, const std::string& reason) {
  static_cast<void>(box_.note([&] {
    // The first note wins; a later folder or reason leaves the text unchanged.
    if (!text_.empty()) return false;
    text_ = "The game could not make sure that it runs only once for your players and saves ('" + folder +
            "': " + reason +
            "). Do not start it a second time while it runs: the copy that ends last would write its progress over "
            "the other's.";
    return true;
  }));
}

void LockNotice::show_pending() {
  box_.show_pending([this] { return text_; });
}

LockNotice& lock_notice() {
  static LockNotice notice;
  return notice;
}

}  // namespace nurax
