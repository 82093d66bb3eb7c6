/*
 * Opens, creates and judges files and folders by owner, mode and link count, mostly by fstat on a
 * handle already open, so that the thing judged is the thing then used. The openers build on
 * open_retrying and, when a check fails, close through refuse_open, so the caller sees
 * invalid_file_handle with errno naming the check's failure. Paths that may lie in the save set go
 * through save_set_place or open_save_set_folder instead of being opened directly. A handle
 * returned here belongs to the caller, who closes it.
 */
#include "platform/secure_open.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/save_set.h"

namespace nurax::platform {

FileHandle open_retrying(int folder, const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(folder, path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Saves errno around close, which may overwrite it. Returning the invalid handle lets a failed
// check end in one statement; open_folders_below also uses it as a plain close that keeps errno.
FileHandle refuse_open(FileHandle fd) {
  const int code = errno;
  ::close(fd);
  errno = code;
  return invalid_file_handle;
}

namespace {

bool fail(int code) {
  errno = code;
  return false;
}

// The owner must be exactly the effective user: a superuser's folder is refused here, though
// other_writers accepts one. With S_IWGRP and S_IWOTH forbidden, mode 0755 passes and 0775 gives
// EACCES.
bool passes_folder_check(FileHandle folder, mode_t forbidden_bits) {
  struct stat st;
  if (::fstat(folder, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & forbidden_bits) != 0) return fail(EACCES);
  return true;
}

// Whether a group that is not its owner's own (is_private_group) may write to
// what the status describes.
bool shared_group_may_write(const struct stat& st, const AccountFiles& accounts) {
  return (st.st_mode & S_IWGRP) != 0 && !is_private_group(st.st_uid, st.st_gid, accounts);
}

FileHandle open_folder(const char* path, int extra_flags, mode_t forbidden_bits) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return invalid_file_handle;
  }
  const FileHandle fd = open_retrying(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | extra_flags);
  if (fd < 0) return invalid_file_handle;
  return passes_folder_check(fd, forbidden_bits) ? fd : refuse_open(fd);
}

}  // namespace

FileHandle open_owned_folder(const char* path) { return open_folder(path, 0, S_IWGRP | S_IWOTH); }

FileHandle open_user_folder(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return invalid_file_handle;
  }
  // A folder of the save set is the one judged at start, as its writes are.
  const FileHandle fd = open_save_set_folder(path);
  if (fd < 0) return invalid_file_handle;
  // Only writing by everyone is refused here; the group bit needs the look at the group below, so
  // 0775 passes when the group is the owner's private one.
  if (!passes_folder_check(fd, S_IWOTH)) return refuse_open(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse_open(fd);
  if (shared_group_may_write(st, {})) {
    errno = EACCES;
    return refuse_open(fd);
  }
  return fd;
}

// A link at the last name is refused, though links earlier in the path are still followed. Any
// group or other bit fails: 0700 passes, 0750 does not.
FileHandle open_private_folder(const char* path) { return open_folder(path, O_NOFOLLOW, S_IRWXG | S_IRWXO); }

bool is_owned_folder(FileHandle folder) { return passes_folder_check(folder, S_IWGRP | S_IWOTH); }

namespace {

// The folder as the player knows it: the current one by its full path.
std::string shown_folder(const std::string& folder) {
  std::string shown = resolved_path(folder);
  return shown.empty() ? folder : shown;
}

}  // namespace

std::string resolved_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string real(resolved);
  std::free(resolved);
  return real;
}

std::string mode_text(mode_t mode) {
  char text[8];
  // The mask drops the file type bits, so a regular file's 0100664 is shown as "0664".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string writers_beside_owner(const struct stat& st, const AccountFiles& accounts) {
  if ((st.st_mode & S_IWOTH) != 0) return "every user (mode " + mode_text(st.st_mode) + ")";
  if (shared_group_may_write(st, accounts)) {
    return "the members of group " + group_name(st.st_gid, accounts) + " (mode " + mode_text(st.st_mode) + ")";
  }
  return {};
}

std::string other_writers(const struct stat& st, const AccountFiles& accounts) {
  // Another owner is named before the mode is looked at, since an owner can change the mode at
  // will.
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return "user " + user_name(st.st_uid, accounts) + ", its owner";
  return writers_beside_owner(st, accounts);
}

std::string FileTrust::reason() const {
  if (trusted) return {};
  // An empty `what` means a system call failed before anyone could be blamed, so the error's own
  // text is the reason.
  if (what.empty()) return std::strerror(error);
  return what + " can be changed by " + who;
}

FileTrust check_trusted_file(const std::string& path, const AccountFiles& accounts) {
  const std::string parent = folder_of(path);
  const std::string folder = parent.empty() ? "." : parent;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  FileTrust trust;
  const FileHandle held = open_retrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (held < 0) {
    trust.error = errno;
    return trust;
  }
  struct stat st;
  if (::fstat(held, &st) == 0) {
    // The folder comes first: whoever may write in it can replace the file, whatever the file's
    // own mode.
    trust.who = other_writers(st, accounts);
    if (!trust.who.empty()) {
      trust.what = "the folder " + shown_folder(folder) + " of '" + name + "'";
    } else if (::fstatat(held, name.c_str(), &st, 0) == 0) {
      trust.who = other_writers(st, accounts);
      if (trust.who.empty()) {
        trust.trusted = true;
      } else {
        trust.what = "'" + name + "' in " + shown_folder(folder);
      }
    }
  }
  // Taken before close can disturb errno, then put back after it. EACCES stands for a writer
  // found; otherwise errno is that of the failed status call.
  if (!trust.trusted) trust.error = trust.what.empty() ? errno : EACCES;
  ::close(held);
  if (!trust.trusted) errno = trust.error;
  return trust;
}

bool is_trusted_file(const std::string& path) { return check_trusted_file(path).trusted; }

FileHandle create_exclusive(FileHandle folder, const char* name, int access) {
  const FileHandle fd = open_retrying(folder, name, access | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return invalid_file_handle;
  return is_own_single_file(fd) ? fd : refuse_open(fd);
}

FileHandle open_lock_file(FileHandle folder, const char* name) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from waiting on
  // something like a pipe.
  const FileHandle fd = ::openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd >= 0 && is_own_single_file(fd)) return fd;
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != ELOOP) {
    return invalid_file_handle;
  }
  // Reached for a link or for a file that is not the user's own single one: the name is removed
  // and made afresh. Should another process create it in between, O_EXCL makes the second attempt
  // fail with EEXIST.
  if (::unlinkat(folder, name, 0) != 0) return invalid_file_handle;
  return create_exclusive(folder, name, O_RDWR);
}

int try_flock(FileHandle lock) {
  const char* fails = std::getenv("NURAX_TEST_FLOCK_FAILS");
  if (fails != nullptr && std::strcmp(fails, "1") == 0) {
    errno = ENOLCK;
    return -1;
  }
  // Does not wait: a lock held through another open of the file gives -1 with EWOULDBLOCK.
  return ::flock(lock, LOCK_EX | LOCK_NB);
}

bool is_own_single_file(FileHandle file) {
  struct stat st;
  if (::fstat(file, &st) != 0) return false;
  // A count above 1 means the file has another name elsewhere; 0 means its name is already gone.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) return fail(EACCES);
  return true;
}

bool same_file(FileHandle a, FileHandle b) {
  struct stat sa;
  struct stat sb;
  // Both numbers are needed, as inode numbers repeat between file systems.
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool make_private_folders(const std::string& folder) {
  if (folder.empty()) return fail(ENOENT);
  // Passed over counts as success, so true does not prove that the folder exists.
  if (passes_over_save_set(folder)) return true;
  std::string built = folder.front() == '/' ? "/" : "";
  std::size_t pos = built.size();
  while (pos < folder.size()) {
    std::size_t end = folder.find('/', pos);
    if (end == std::string::npos) end = folder.size();
    // Skips empty names: "/a//b" is built as "/a", then "/a/b".
    if (end > pos) {
      if (!built.empty() && built.back() != '/') built += '/';
      built.append(folder, pos, end - pos);
      struct stat st;
      // Follows links, so an existing link to a folder is kept. Existing folders keep their modes;
      // only new ones are asked for with 0700.
      if (::stat(built.c_str(), &st) != 0) {
        // In the save set, inside the folder judged at start.
        const SaveSetPlace at = save_set_place(built);
        if (!at || (::mkdirat(at.folder(), at.name(), 0700) != 0 && errno != EEXIST)) return false;
      }
    }
    pos = end + 1;
  }
  const FileHandle made = open_save_set_folder(folder);
  if (made < 0) return false;  // ENOTDIR for what is no folder
  ::close(made);
  return true;
}

// Walks `below` one name at a time, holding one folder open besides `base`, which stays the
// caller's and is never closed here. For "a/b", a is closed once b is open.
FileHandle open_folders_below(FileHandle base, const char* below, bool make) {
  int at = base;
  const char* rest = below;
  for (;;) {
    while (*rest == '/') ++rest;
    if (*rest == '\0') break;
    char name[NAME_MAX + 1];
    std::size_t length = 0;
    while (rest[length] != '\0' && rest[length] != '/') {
      // Tested before storing, so a name of exactly NAME_MAX characters fits with its terminator
      // and one more is refused.
      if (length == NAME_MAX) {
        if (at != base) refuse_open(at);
        errno = ENAMETOOLONG;
        return invalid_file_handle;
      }
      name[length] = rest[length];
      ++length;
    }
    name[length] = '\0';
    rest += length;
    // EEXIST is accepted because whatever already stands there is still judged after the open
    // below.
    if (make && ::mkdirat(at, name, 0700) != 0 && errno != EEXIST) {
      if (at != base) refuse_open(at);
      return invalid_file_handle;
    }
    // A place to pass through; the folder itself is opened below. Below
    // `base` nothing was there when the way was judged: a folder met there
    // is gone into only where it is this user's alone, not one another
    // user made since.
    const int next = open_retrying(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW);
    if (at != base) refuse_open(at);
    if (next < 0) return invalid_file_handle;
    if (!is_owned_folder(next)) return refuse_open(next);
    at = next;
  }
  // An O_PATH handle cannot be read from, so the folder is reopened through itself. With an empty
  // `below` this also gives a handle separate from `base`, and the check that follows is then the
  // only one made.
  const int folder = open_retrying(at, ".", O_RDONLY | O_DIRECTORY);
  if (at != base) refuse_open(at);
  if (folder < 0) return invalid_file_handle;
  if (!is_owned_folder(folder)) {
    refuse_open(folder);
    return invalid_file_handle;
  }
  return folder;
}

}  // namespace nurax::platform
