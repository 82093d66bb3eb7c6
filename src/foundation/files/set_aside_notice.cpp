#include "foundation/files/set_aside_notice.h"

#include <algorithm>

namespace nurax {

void SetAsideNotice::note(const std::string& path, const std::string& kept_as) {
  static_cast<void>(box_.note([&] {
    if (std::any_of(noted_.begin(), noted_.end(), [&path](const Noted& noted) { return noted.path == path; })) {
      return false;
    }
    noted_.push_back({path, kept_as});
    return true;
  }));
}

void SetAsideNotice::show_pending() {
  box_.show_pending([this] {
    std::string text;
    for (const Noted& noted : noted_) {
      text += (text.empty() ? "" : "\n") + std::string("The saved players could not all be read from '") + noted.path +
              "': those that could be read are kept, and the file itself is kept as '" + noted.kept_as + "'.";
    }
    return text;
  });
}

SetAsideNotice& set_aside_notice() {
  static SetAsideNotice notice;
  return notice;
}

}  // namespace nurax
