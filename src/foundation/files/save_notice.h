// The player is told once a session when their progress or settings cannot
// be saved because of where they are kept: a folder that may not be written
// to, a full disk, or a file there that may not be replaced. Saves note
// their failures from any thread; the box waits for the main thread, which
// shows it at its next update or at exit, naming everything noted by then.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/files/told_once_box.h"

namespace nurax {

enum class SaveRefusal { none, not_writable, disk_full, failed };

// What a save keeps: the player's progress (players, results, statistics,
// the running level) or their settings (the settings store, the user
// configuration).
enum class SavedData { progress, settings };

// What the error code of a failed save means to the player: EACCES, EPERM
// and EROFS a folder that may not be written to; ENOSPC, EDQUOT and EFBIG
// (a write past the file size limit) a full disk; any other a save that
// failed there (a folder exchanged under it, a device error); none for 0.
SaveRefusal save_refusal(std::uint32_t code);

class SaveNotice {
 public:
  // Notes the failed save of path (a host path) with its error code. True
  // when the player is told of it: a failure of a file in one of the
  // game's own folders, whatever its cause, logged once for each folder. The first folder of the
  // game's data folders that may not be written to brings in the others
  // that this user may not write to either, which would refuse their saves
  // later: one box names them all.
  bool note(const std::string& path, std::uint32_t code, SavedData what = SavedData::progress);

  // Notes the save of path refused before it was tried: the file there was
  // not read whole and no copy of it could be made (code is the copy's
  // error), so it is not replaced. Told as note() tells a failed save, but
  // where neither its folder refused nor its disk was full, the file stands
  // in the way: the box names it, to be moved aside.
  bool note_not_replaced(const std::string& path, std::uint32_t code, SavedData what = SavedData::progress);

  // The box of what was noted, unless one was shown this session already;
  // main thread only, as boxes without a parent window are. Called at every
  // step of the main loop: without a note it costs one atomic read.
  void show_pending(Telling telling = Telling::box);

  // Once the saves of a run asked to end from outside are done: where any
  // save of the session failed, what the box says (of every failure noted,
  // whether the box was shown or not), and no box after it; else empty. A
  // save that failed during play may hold what no later save writes again
  // (a player made, a result), so the end is judged on all of them.
  std::string failed_in_session();

  // Tests only: nothing noted, nothing told.
  void reset_for_test();

 private:
  // What the box says of every failure noted; under the box's lock.
  std::string text() const;
  // Notes the failure of path, told by what refused it.
  bool note_refusal(const std::string& path, std::uint32_t code, SavedData what, bool not_replaced);

  ToldOnceBox box_{"Progress not saved"};
  // Guarded by the box's lock.
  std::vector<std::string> not_writable_;
  std::vector<std::string> full_;
  std::vector<std::string> failed_;
  // Files, not folders: those that stood in the way of their own saves.
  std::vector<std::string> not_replaced_;
  bool progress_lost_ = false;
  bool settings_lost_ = false;
  std::atomic<bool> data_folders_looked_at_{false};
};

// The session's notice.
SaveNotice& save_notice();

}  // namespace nurax
