// What another user could change in the folders the game keeps for this
// user, and above them up to the user's home. A folder others may write to
// lets them hide the player's files or put their own in their place, and a
// folder or a link of theirs is written through: the game writes nothing
// there.
#pragma once

#include <string>
#include <vector>

#include "platform/private_group.h"

namespace nurax::platform {

struct ForeignEntry {
  enum class Kind {
    folder,         // this user's (or the superuser's), but others may write to it
    link,           // another user's link
    others_folder,  // another user's folder
    own_link        // this user's link to a folder others may change
  };
  std::string path;
  Kind kind = Kind::folder;
  // Who may change it (for own_link: the folder it leads to), in
  // other_writers' words ("the members of group staff (mode 0775)").
  std::string who;
};

// Where the save set lies: `sub` ("Tavrisk/Ostrel") below each root (the
// data and configuration roots). The folders from below `home` down to a
// root that lies in it are judged too; a root elsewhere is judged alone.
struct SaveSetFolders {
  std::string home;
  std::vector<std::string> roots;
  std::string sub;
};

// What one walk of the save set found.
struct SaveSetSurvey {
  // The folders above and in the save set that someone besides this user or
  // the superuser may change (other_writers; a group that is its owner's own
  // is fine), and the links among them that are not this user's own. A link
  // of this user's counts as the folder it leads to (owner and modes), which
  // is never walked into; below the save set's folders nothing is walked
  // through a link. Links to files are not looked at (a save is renamed over
  // its name, never written through it), nor what cannot be read; missing
  // folders are none.
  std::vector<ForeignEntry> foreign;
  // The temporary files that killed saves left in the save set (see
  // temporary_files.h), for the copy that holds the lock to remove.
  std::vector<std::string> stale_temporary_files;
  // The entries listed in the save set's folders.
  long long entries = 0;
};

[[nodiscard]] SaveSetSurvey survey_save_set(const SaveSetFolders& folders, const AccountFiles& accounts = {});

// The entry as the player is told it, with the command that puts it right.
// A command only ever names a path of the player's own folders: a link of
// theirs to a folder that is not is to be removed.
[[nodiscard]] std::string foreign_entry_text(const ForeignEntry& entry);

}  // namespace nurax::platform
