#include "platform/secure_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nurax::platform {

namespace {

bool fail(int code) {
  errno = code;
  return false;
}

FileHandle open_retrying(int folder, const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a handle that failed its check, keeping the check's error.
FileHandle refuse_open(FileHandle fd) {
  const int code = errno;
  ::close(fd);
  errno = code;
  return invalid_file_handle;
}

// Who may own what passes a check.
enum class Owners { this_user, this_user_or_superuser };

bool passes_check(const struct stat& st, mode_t forbidden_bits, Owners owners) {
  const bool owner = st.st_uid == ::geteuid() || (owners == Owners::this_user_or_superuser && st.st_uid == 0);
  return owner && (st.st_mode & forbidden_bits) == 0;
}

bool passes_folder_check(FileHandle folder, mode_t forbidden_bits, Owners owners = Owners::this_user) {
  struct stat st;
  if (::fstat(folder, &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || !passes_check(st, forbidden_bits, owners)) return fail(EACCES);
  return true;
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

FileHandle open_private_folder(const char* path) { return open_folder(path, O_NOFOLLOW, S_IRWXG | S_IRWXO); }

bool is_owned_folder(FileHandle folder) { return passes_folder_check(folder, S_IWGRP | S_IWOTH); }

bool is_trusted_file(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const FileHandle held = open_retrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (held < 0) return false;
  const bool trusted = passes_folder_check(held, S_IWGRP | S_IWOTH, Owners::this_user_or_superuser);
  struct stat st;
  const bool file_trusted = trusted &&
                            ::fstatat(held, path.c_str() + (slash == std::string::npos ? 0 : slash + 1), &st, 0) == 0 &&
                            (passes_check(st, S_IWGRP | S_IWOTH, Owners::this_user_or_superuser) || fail(EACCES));
  const int code = errno;
  ::close(held);
  errno = code;
  return file_trusted;
}

FileHandle create_exclusive(FileHandle folder, const char* name, int access) {
  const FileHandle fd = open_retrying(folder, name, access | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return invalid_file_handle;
  return is_own_single_file(fd) ? fd : refuse_open(fd);
}

bool is_own_single_file(FileHandle file) {
  struct stat st;
  if (::fstat(file, &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) return fail(EACCES);
  return true;
}

bool same_file(FileHandle a, FileHandle b) {
  struct stat sa;
  struct stat sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool make_private_folders(const std::string& folder) {
  if (folder.empty()) return fail(ENOENT);
  std::string built = folder.front() == '/' ? "/" : "";
  std::size_t pos = built.size();
  while (pos < folder.size()) {
    std::size_t end = folder.find('/', pos);
    if (end == std::string::npos) end = folder.size();
    if (end > pos) {
      if (!built.empty() && built.back() != '/') built += '/';
      built.append(folder, pos, end - pos);
      struct stat st;
      if (::stat(built.c_str(), &st) != 0 && ::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    pos = end + 1;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) || fail(ENOTDIR);
}

}  // namespace nurax::platform
