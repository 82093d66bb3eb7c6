// The player is told once a session when the game could not make sure that
// it runs only once on these saves: two copies playing at once would each
// write its own progress over the other's at exit. The box waits for the
// main thread, which shows it at its next update.
#pragma once

#include <string>

#include "foundation/files/told_once_box.h"

namespace nurax {

class LockNotice {
 public:
  // Notes that no lock could be had in the folder, and why.
  void note(const std::string& folder, const std::string& reason);

  // The box of what was noted, unless one was shown this session already;
  // main thread only.
  void show_pending();

 private:
  ToldOnceBox box_{"Game not locked"};
  // Guarded by the box's lock.
  std::string text_;
};

// The session's notice.
LockNotice& lock_notice();

}  // namespace nurax
