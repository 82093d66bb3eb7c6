#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/save_set.h"
#include "platform/secure_open.h"

namespace nurax::platform {

namespace {

FileHandle refuse(int handle) {
  if (handle >= 0) ::close(handle);
  set_last_error(not_regular_file_error);
  return invalid_file_handle;
}

}  // namespace

FileHandle open_regular_at(int folder, const char* name, int flags, unsigned mode, struct stat& opened) {
  // Looked at before opening, so that opening a device has no effect on it;
  // a link not followed fails the open (ELOOP).
  const bool follow = (flags & O_NOFOLLOW) == 0;
  if (::fstatat(folder, name, &opened, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(opened.st_mode) &&
      !S_ISLNK(opened.st_mode)) {
    return refuse(-1);
  }
  // Not blocking, so that a FIFO put in its place meanwhile cannot stall
  // the open; the check on the open file decides.
  const int handle = open_retrying(folder, name, flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
  // A non-blocking open fails so only for what is no file: a FIFO without a
  // reader opened to be written, a socket, a device without its driver.
  if (handle < 0) return errno == ENXIO ? refuse(-1) : invalid_file_handle;
  if (::fstat(handle, &opened) != 0) return refuse_open(handle);
  if (!S_ISREG(opened.st_mode)) return refuse(handle);
  const int status = ::fcntl(handle, F_GETFL);
  if (status >= 0) ::fcntl(handle, F_SETFL, status & ~O_NONBLOCK);
  return handle;
}

FileHandle open_regular_file(const std::string& path, bool follow_links) {
  // In the save set's folders as their writes are, relative to the folder
  // judged at start and never through a link; elsewhere by the path.
  const SaveSetPlace at = save_set_place(path);
  if (!at) return invalid_file_handle;
  const bool follow = follow_links && !at.judged();
  struct stat st;
  const FileHandle handle = open_regular_at(at.folder(), at.name(), O_RDONLY | (follow ? 0 : O_NOFOLLOW), 0, st);
  if (handle == invalid_file_handle) return invalid_file_handle;
  // Another user's file in the save set's folders is never read as the
  // player's, whatever its name or count of links: told at start.
  if (players_file(at, st)) return handle;
  errno = EACCES;
  return refuse_open(handle);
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

}  // namespace nurax::platform
