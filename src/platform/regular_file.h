// Opening files only when they are regular files: a FIFO, device, socket or
// folder named like a data, saved or settings file is refused at once, never
// waited on, woken or read without end. Every open of the game's files that
// may meet what stands at a name, for reading or for writing, goes through
// open_regular_at.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/system_error.h"

namespace nurax::platform {

// Opens `name` in the open folder `folder` (AT_FDCWD: the current one) with
// the open flags `flags` (O_CREAT making a file with the permission bits of
// `mode` less the umask) where a regular file stands there, or nothing and
// O_CREAT makes one. Anything else is refused (not_regular_file_error)
// without being opened, or closed at once where it came in the file's place
// meanwhile: the open never waits, as on a FIFO. A link at the name is
// followed unless `flags` hold O_NOFOLLOW. The handle blocks as usual, and
// `opened` receives its status; invalid_file_handle with the last error set.
[[nodiscard]] FileHandle open_regular_at(int folder, const char* name, int flags, unsigned mode, struct stat& opened);

// Opens an existing regular file read-only; the path is used as written (a
// host path). A symbolic link is followed unless follow_links is false, or
// the file lies in the save set's folders: there it is opened as those are
// written (save_set_place), never through a link, and another user's file
// there is refused (EACCES). The handle, or invalid_file_handle with the
// last error set.
[[nodiscard]] FileHandle open_regular_file(const std::string& path, bool follow_links = true);

// Opens an existing regular file of at most max_size bytes read-only,
// without following a link as its last component (a file that another user
// may replace by a link); invalid_file_handle with the last error set (EFBIG
// for a larger file).
[[nodiscard]] FileHandle open_regular_file_within(const std::string& path, std::uint64_t max_size);

}  // namespace nurax::platform
