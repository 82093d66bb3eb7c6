/*
 * Judges a folder by its owner, its sticky bit and its other writers, in that order.
 */
#include "platform/passed_folder.h"

#include "platform/secure_open.h"

namespace nurax::platform {

bool passes_on_way(const struct stat& folder, uid_t entry_owner, uid_t user, const AccountFiles& accounts) {
  const auto theirs = [user](uid_t owner) { return owner == user || owner == 0; };
  if (!theirs(folder.st_uid)) return false;
  // A root-owned folder of mode 1777 passes here for the user's own entry.
  if ((folder.st_mode & S_ISVTX) != 0 && theirs(entry_owner)) return true;
  return writers_beside_owner(folder, accounts).empty();
}

}  // namespace nurax::platform
