// The per-user state folder (logs and crash dumps, folders.h:
// user_state_folder), reached as the save set's roots are: the way to it,
// from the home or from the root of the file system for a state root
// outside the home, is walked once at start one name at a time without
// following a link and judged as the save set's (survey_save_set). Where
// another user's folder or link stands on it, a folder on it may be changed
// by others, or it cannot be followed, nothing of the user's is made or
// written there. Where it is fit, the folder is made and opened from the
// deepest folder judged on the way, held open since then, never again by
// its path.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/private_group.h"
#include "platform/secure_open.h"

namespace nurax::platform {

class StateFolder {
 public:
  // None: no folder is known (no home to find it under).
  StateFolder() = default;

  // The folder `sub` below `root` (which the environment variable
  // `variable` names), judged from `home` as a root of the save set is.
  [[nodiscard]] static StateFolder judge(const std::string& home, const std::string& root, const std::string& variable,
                                         const std::string& sub, const AccountFiles& accounts = {});
  // user_state_folder() judged so once in the process, at the first call
  // (at start, where the crash handler is installed); never destroyed, as
  // logs written at exit still use it.
  [[nodiscard]] static const StateFolder& of_process();

  // The folder as the game names it; empty when none is known.
  [[nodiscard]] const std::string& path() const;
  // Whether anything of the user's may be made or written there: the folder
  // is known and its way judged with nothing to tell.
  [[nodiscard]] bool fit() const;
  // Where the folder is known but not fit: what stands on its way, as the
  // player is told it (foreign_entry_text); empty otherwise.
  [[nodiscard]] const std::string& refusal() const;

  // The folder opened (O_RDONLY | O_DIRECTORY) from the deepest folder
  // judged on its way (open_folders_below), made first where `make`; -1
  // with errno set where it cannot be (EACCES where the way is not fit).
  // The caller closes it.
  [[nodiscard]] FileHandle open(bool make) const;

  // For a crash, which may only make the folder with async-signal-safe
  // calls: the deepest folder judged on the way, as a handle of the
  // caller's own, and the names below it down to the folder in `below`
  // (empty for the folder itself). -1 where the way is not fit.
  [[nodiscard]] FileHandle base(std::string& below) const;

 private:
  struct Judged;
  std::shared_ptr<const Judged> judged_;
};

}  // namespace nurax::platform
