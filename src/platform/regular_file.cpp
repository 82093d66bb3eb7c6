#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/save_set.h"
#include "platform/system_error.h"

namespace nurax::platform {

namespace {

FileHandle refuse(int handle) {
  if (handle >= 0) ::close(handle);
  set_last_error(not_regular_file_error);
  return invalid_file_handle;
}

}  // namespace

FileHandle open_regular_file(const std::string& path, bool follow_links) {
  // In the save set's folders as their writes are, relative to the folder
  // judged at start and never through a link; elsewhere by the path.
  const SaveSetPlace at = save_set_place(path);
  if (!at) return invalid_file_handle;
  const bool follow = follow_links && !at.judged();
  // Looked at before opening, so that opening a device has no effect on it.
  struct stat st;
  const int looked = ::fstatat(at.folder(), at.name(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW);
  if (looked == 0 && !S_ISREG(st.st_mode) && !(S_ISLNK(st.st_mode) && !follow)) return refuse(-1);

  // Not blocking, so that a FIFO put in its place meanwhile cannot stall
  // the open; the check on the open file decides.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!follow) flags |= O_NOFOLLOW;
  int handle;
  do {
    handle = ::openat(at.folder(), at.name(), flags);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return invalid_file_handle;
  if (::fstat(handle, &st) != 0) {
    const int error = errno;
    ::close(handle);
    errno = error;
    return invalid_file_handle;
  }
  if (!S_ISREG(st.st_mode)) return refuse(handle);
  if (!players_file(at, st)) {
    // Another user's file in the save set's folders is never read as the
    // player's, whatever its name or count of links: told at start.
    ::close(handle);
    errno = EACCES;
    return invalid_file_handle;
  }
  const int status = ::fcntl(handle, F_GETFL);
  if (status >= 0) ::fcntl(handle, F_SETFL, status & ~O_NONBLOCK);
  return handle;
}

FileHandle open_regular_file_within(const std::string& path, std::uint64_t max_size) {
  const FileHandle handle = open_regular_file(path, false);
  if (handle == invalid_file_handle) return invalid_file_handle;
  struct stat st;
  if (::fstat(handle, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > max_size) {
    ::close(handle);
    set_last_error(EFBIG);
    return invalid_file_handle;
  }
  return handle;
}

std::string file_error_text(std::uint32_t code) {
  return code == not_regular_file_error ? std::string("not a regular file") : error_text(code);
}

}  // namespace nurax::platform
