// What another user could change in the folders the game keeps for this
// user. A folder others may write to lets them hide the player's files or
// put their own in their place, and a folder or a link of theirs is written
// through: the game writes nothing there.
#pragma once

#include <string>
#include <vector>

#include "platform/private_group.h"

namespace nurax::platform {

struct ForeignEntry {
  enum class Kind {
    folder,        // this user's (or the superuser's), but others may write to it
    link,          // another user's link
    others_folder  // another user's folder (also as reached through a link)
  };
  std::string path;
  Kind kind = Kind::folder;
  // Who may change it, in other_writers' words ("the members of group staff
  // (mode 0775)").
  std::string who;
};

// Each folder of `sub` ("Tavrisk/Ostrel") below `root` (the game makes them),
// and every folder below the last one, that someone besides this user or the
// superuser may change (other_writers; a group that is its owner's own is
// fine), with the links among them that are not this user's own. A link of
// this user's is looked through: the folder it leads to counts as the link's.
// Links to files are not looked at (a save is renamed over its name, never
// written through it), nor what cannot be read; missing folders are none.
[[nodiscard]] std::vector<ForeignEntry> entries_others_may_change(const std::string& root, const std::string& sub,
                                                                  const AccountFiles& accounts = {});

}  // namespace nurax::platform
