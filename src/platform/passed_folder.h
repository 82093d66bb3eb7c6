// The one rule for a folder that a way to the player's folders passes
// through: whether anyone but the player could change where the way goes on
// from it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/private_group.h"

namespace nurax::platform {

// Whether a way may pass through the folder to its entry there (owned by
// `entry_owner`, the owner of what the game would make where nothing is)
// with nobody but `user` or the superuser able to change where it leads:
// the folder is theirs and nobody else may write to it (writers_beside_owner),
// or it is a sticky one of theirs (as /tmp) and the entry is theirs too,
// which nobody else may then rename or remove.
[[nodiscard]] bool passes_on_way(const struct stat& folder, uid_t entry_owner, uid_t user,
                                 const AccountFiles& accounts = {});

}  // namespace nurax::platform
