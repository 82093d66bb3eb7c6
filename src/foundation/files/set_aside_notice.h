// The player is told once a session when a stored file could not be read
// whole, or not at all: what it held is not all there, and the file itself
// is kept aside rather than lost (or left as it is). The box waits for the
// main thread, which shows it at its next update.
#pragma once

#include <string>
#include <vector>

#include "foundation/files/told_once_box.h"

namespace nurax {

class SetAsideNotice {
 public:
  explicit SetAsideNotice(std::string title) : box_(std::move(title)) {}

  // Notes what became of path (a host path) in a line of the box; a path
  // noted already is told once, in its first line, and one in a folder
  // never reached not at all.
  void note(const std::string& path, std::string line);

  // The start found no way into the folder (a host path), or told why the
  // file at that path is not the player's to read: a file there that could
  // not be read was never reached, nor kept aside, whether it was noted
  // before the start looked or after.
  void never_reached(const std::string& folder);

  // The box of what was noted, unless one was shown this session already;
  // main thread only.
  void show_pending(Telling telling = Telling::box);

  // Tests only: nothing noted, nothing told.
  void reset_for_test();

 private:
  struct Noted {
    std::string path;
    std::string line;
  };

  // The box's text: a line for each path noted; under the box's lock.
  std::string text() const;

  ToldOnceBox box_;
  // Guarded by the box's lock.
  std::vector<Noted> noted_;
  std::vector<std::string> never_reached_;
};

// The session's notice of saved players not read ("Players not read").
SetAsideNotice& set_aside_notice();
// The session's notice of saved games not restored ("Level not restored").
SetAsideNotice& level_not_restored_notice();
// The session's notice of a start that could not make sure it runs only once
// on its saves ("Game not locked"): two copies playing at once would each
// write its own progress over the other's at exit.
SetAsideNotice& lock_notice();
// The session's notice of progress this copy does not keep, told when it
// comes to pass in play ("Progress not kept"): a folder of the saves moved
// while the game ran, or a screen saver played beside the playing copy.
SetAsideNotice& not_kept_notice();

// Every told-once box that is pending: the saves refused, the files set
// aside and a start without a lock. Once the program is asked to end from
// outside, nobody may be there to answer, and a box would end at once: each
// is written to stderr and the log instead. Main thread only.
void show_pending_notices();
// Tests only: every one of them as at the start of a session, so that what
// a test counts of them does not hang on the tests run before it.
void reset_notices_for_test();

}  // namespace nurax
