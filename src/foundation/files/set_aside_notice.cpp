/*
 * Gathers lines for the player under four titles, each with a box of its own that is told at most
 * once a session. The closures handed to the box run under its lock, so notes from several threads
 * keep the two lists consistent, and text() takes no lock itself. The folders never reached filter
 * the notes in both directions: those already gathered and those still to come.
 */
#include "foundation/files/set_aside_notice.h"

#include <algorithm>

#include "foundation/files/save_notice.h"
#include "platform/termination_request.h"

namespace nurax {

namespace {

// Also the path itself: a file the start told is never reached either.
bool path_lies_in(const std::string& path, const std::string& folder) {
  // The character after the folder must be a slash: with the folder '/a/b', the paths '/a/b' and
  // '/a/b/c' match, '/a/bc' does not. The folder may not be empty, as back() reads its last
  // character; never_reached() turns an empty one away.
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder.back() == '/' || path[folder.size()] == '/'));
}

}  // namespace

void SetAsideNotice::note(const std::string& path, std::string line) {
  static_cast<void>(box_.note([&] {
    const auto in = [&path](const std::string& folder) { return path_lies_in(path, folder); };
    if (std::any_of(noted_.begin(), noted_.end(), [&path](const Noted& noted) { return noted.path == path; }) ||
        std::any_of(never_reached_.begin(), never_reached_.end(), in)) {
      return false;
    }
    noted_.push_back({path, std::move(line)});
    return true;
  }));
}

void SetAsideNotice::never_reached(const std::string& folder) {
  if (folder.empty()) return;
  static_cast<void>(box_.note([&] {
    never_reached_.push_back(folder);
    // Read before the start looked at the folders.
    std::erase_if(noted_, [&folder](const Noted& noted) { return path_lies_in(noted.path, folder); });
    // Nothing was added to tell, so the box does not become pending. If it was pending already and
    // its last line was just dropped, text() is empty: show_pending() then shows nothing, and a
    // later note can still be told.
    return false;
  }));
}

std::string SetAsideNotice::text() const {
  std::string text;
  for (const Noted& noted : noted_) text += (text.empty() ? "" : "\n") + noted.line;
  return text;
}

void SetAsideNotice::show_pending(Telling telling) {
  box_.show_pending([this] { return text(); }, telling);
}

void SetAsideNotice::reset_for_test() {
  box_.reset_for_test([this] {
    noted_.clear();
    never_reached_.clear();
  });
}

// Made at the first call, which may come from any thread: the language lets only one of them
// construct it.
SetAsideNotice& set_aside_notice() {
  static SetAsideNotice notice("Players not read");
  return notice;
}

SetAsideNotice& level_not_restored_notice() {
  static SetAsideNotice notice("Level not restored");
  return notice;
}

SetAsideNotice& lock_notice() {
  static SetAsideNotice notice("Game not locked");
  return notice;
}

SetAsideNotice& not_kept_notice() {
  static SetAsideNotice notice("Progress not kept");
  return notice;
}

void show_pending_notices() {
  // Asked again for each: the request may come while a box stands.
  const auto telling = [] { return platform::termination_signal() != 0 ? Telling::in_writing : Telling::box; };
  save_notice().show_pending(telling());
  set_aside_notice().show_pending(telling());
  level_not_restored_notice().show_pending(telling());
  lock_notice().show_pending(telling());
  not_kept_notice().show_pending(telling());
}

void reset_notices_for_test() {
  save_notice().reset_for_test();
  set_aside_notice().reset_for_test();
  level_not_restored_notice().reset_for_test();
  lock_notice().reset_for_test();
  not_kept_notice().reset_for_test();
}

}  // namespace nurax
