/*
 * Gives a folder and the target of a new link in it to another user, then optionally swaps that
 * link with an entry of the folder.
 */
#include "testkit/handed_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace nurax::test {

bool hand_over_the_folder_above(const std::filesystem::path& above, const std::string& mine,
                                const std::filesystem::path& theirs, bool exchange) {
  const std::filesystem::path swap = above / "swap";
  std::error_code ec;
  std::filesystem::create_directory_symlink(theirs, swap, ec);
  if (ec || ::chown(above.c_str(), other_member, members_group) != 0 || ::chmod(above.c_str(), 0770) != 0 ||
      ::chown(theirs.c_str(), other_member, other_member) != 0) {
    return false;
  }
  // The exchange is one atomic step: `mine` becomes the link and the former entry is then called
  // "swap".
  return !exchange || ::renameat2(AT_FDCWD, (above / mine).c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace nurax::test
