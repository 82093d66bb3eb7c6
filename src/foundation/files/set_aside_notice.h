// The player is told once a session when a file of saved players could not
// be read whole: the players it held are not all there, and the file is
// kept aside rather than lost. The box waits for the main thread, which
// shows it at its next update.
#pragma once

#include <string>
#include <vector>

#include "foundation/files/told_once_box.h"

namespace nurax {

class SetAsideNotice {
 public:
  // Notes that path (a host path) was not read whole and is kept as
  // kept_as; a path noted already is named once.
  void note(const std::string& path, const std::string& kept_as);

  // The box of what was noted, unless one was shown this session already;
  // main thread only.
  void show_pending();

 private:
  struct Noted {
    std::string path;
    std::string kept_as;
  };

  ToldOnceBox box_{"Players not read"};
  // Guarded by the box's lock.
  std::vector<Noted> noted_;
};

// The session's notice.
SetAsideNotice& set_aside_notice();

}  // namespace nurax
