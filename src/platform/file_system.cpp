#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"
#include "platform/save_set.h"

namespace nurax::platform {

namespace {

bool exists_as_written(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case; the
// smallest in byte order when several do, so the choice never depends on the
// order of the folder's entries. Empty when none.
std::string find_without_case(const std::string& folder, const std::string& name) {
  DIR* dir = open_listing(folder.empty() ? "." : folder);
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || entry->d_name < best)) {
      best = entry->d_name;
    }
  }
  ::closedir(dir);
  return best;
}

int open_flags(const FileOpenOptions& options) {
  int flags = O_CLOEXEC;
  switch (options.access) {
    case FileAccess::read:
      flags |= O_RDONLY;
      break;
    case FileAccess::write:
      flags |= O_WRONLY;
      break;
    case FileAccess::read_write:
      flags |= O_RDWR;
      break;
  }
  switch (options.creation) {
    case FileCreation::open_existing:
      break;
    case FileCreation::open_always:
      flags |= O_CREAT;
      break;
    case FileCreation::create_always:
      flags |= O_CREAT | O_TRUNC;
      break;
  }
  if (options.owner_only) flags |= O_NOFOLLOW;
  return flags;
}

}  // namespace

std::string host_path(std::string_view path) {
  std::string written(path);
  for (char& c : written) {
    if (c == '\\') c = '/';
  }
  if (written.empty() || exists_as_written(written)) return written;

  std::string built = written.front() == '/' ? "/" : "";
  std::size_t pos = built.size();
  while (pos < written.size()) {
    std::size_t end = written.find('/', pos);
    if (end == std::string::npos) end = written.size();
    const std::string component = written.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    std::string candidate = built + component;
    if (component != "." && component != ".." && !exists_as_written(candidate)) {
      const std::string found = find_without_case(built, component);
      if (found.empty()) {
        // Nothing further can exist: keep the rest as written.
        return built + written.substr(end - component.size());
      }
      candidate = built + found;
    }
    built = candidate;
    if (end < written.size()) built += '/';
  }
  return built;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash == 0 ? 1 : slash);
}

FileHandle open_file(const std::string& path, const FileOpenOptions& options) {
  const mode_t mode = options.owner_only ? 0600 : 0666;
  const std::string host = host_path(path);
  // A file opened for writing is a write, but one that cannot be passed
  // over as done: it is refused.
  if (options.access != FileAccess::read && passes_over_save_set(host)) {
    errno = EACCES;
    return invalid_file_handle;
  }
  // Read or written, in the save set's folders never through a link.
  const SaveSetPlace at = save_set_place(host);
  if (!at) return invalid_file_handle;
  // There a file is cut to nothing only once it is known to be the
  // player's.
  const bool cut = at.in_save_set() && options.creation == FileCreation::create_always;
  const int flags = (open_flags(options) & ~(cut ? O_TRUNC : 0)) | (at.judged() ? O_NOFOLLOW : 0);
  struct stat st;
  const int fd = open_regular_at(at.folder(), at.name(), flags, mode, st);
  if (fd < 0 || !at.in_save_set()) return fd;
  // Another user's file there is neither read nor written as the player's,
  // whatever its name or count of links: told at start.
  int error = 0;
  if (!players_file(at, st)) {
    error = EACCES;
  } else if (cut && ::ftruncate(fd, 0) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return invalid_file_handle;
}

bool close_file(FileHandle handle) { return ::close(handle) == 0; }

std::FILE* open_file_stream(const std::string& path, const std::string& mode) {
  const bool update = mode.find('+') != std::string::npos;
  FileOpenOptions options;
  switch (mode.empty() ? '\0' : mode.front()) {
    case 'r':
      options.access = update ? FileAccess::read_write : FileAccess::read;
      break;
    case 'w':
      options.access = update ? FileAccess::read_write : FileAccess::write;
      options.creation = FileCreation::create_always;
      break;
    case 'a':
      // fdopen puts the handle in append mode.
      options.access = update ? FileAccess::read_write : FileAccess::write;
      options.creation = FileCreation::open_always;
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  const FileHandle handle = open_file(path, options);
  if (handle == invalid_file_handle) return nullptr;
  std::FILE* stream = ::fdopen(handle, mode.c_str());
  if (stream == nullptr) close_file(handle);
  return stream;
}

std::int64_t read_file(FileHandle handle, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t write_file(FileHandle handle, const void* data, std::size_t count) {
  ssize_t n;
  do {
    n = ::write(handle, data, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t seek_file(FileHandle handle, std::int64_t offset, int whence) {
  const int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
  if (how < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::lseek(handle, static_cast<off_t>(offset), how);
}

std::int64_t file_size(FileHandle handle) {
  struct stat st;
  return ::fstat(handle, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool flush_file(FileHandle handle) {
  if (::fsync(handle) == 0) return true;
  // Pipes, terminals and the like hold nothing to push to a device.
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

std::size_t page_size() {
  const long size = ::sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

namespace {

// What stands at the host path, at the place the reads of it go. In the
// save set's folders a link counts only when the start judged it the
// player's own, as the folder (or the file) it leads to.
bool looked_at(const SaveSetPlace& at, const std::string& host, struct stat& st) {
  if (!at.judged()) return ::stat(host.c_str(), &st) == 0;
  if (::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  const int folder = open_save_set_folder(host);
  if (folder < 0) return true;  // there, but neither a file nor a folder of the save set
  const bool looked = ::fstat(folder, &st) == 0;
  ::close(folder);
  return looked;
}

// What stands at the host path as the game's reads find it: another user's
// file in the save set's folders, which they never read, is not there for
// the game.
bool status_of(const std::string& host, struct stat& st) {
  const SaveSetPlace at = save_set_place(host);
  if (!at || !looked_at(at, host, st)) return false;
  return !S_ISREG(st.st_mode) || players_file(at, st);
}

}  // namespace

DIR* open_listing(const std::string& host_folder) {
  const int folder = open_save_set_folder(host_folder);
  if (folder < 0) return nullptr;
  DIR* listing = ::fdopendir(folder);
  if (listing == nullptr) ::close(folder);
  return listing;
}

PathStatus path_status(const std::string& path) {
  PathStatus status;
  struct stat st;
  const std::string host = host_path(path);
  if (!status_of(host, st)) return status;
  status.exists = true;
  status.directory = S_ISDIR(st.st_mode);
  status.regular = S_ISREG(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  if (status.directory) status.attributes |= attribute_directory;
  if (status.regular) status.attributes |= attribute_archive;
  if ((st.st_mode & S_IWUSR) == 0) status.attributes |= attribute_read_only;
  const std::size_t slash = host.find_last_of('/');
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") status.attributes |= attribute_hidden;
  return status;
}

// The writes below are made in the folder the save set judged (save_set_place),
// as the reads above.

bool remove_file(const std::string& path) {
  const std::string host = host_path(path);
  if (passes_over_save_set(host)) return true;
  const SaveSetPlace at = save_set_place(host);
  return at && ::unlinkat(at.folder(), at.name(), 0) == 0;
}

bool rename_path(const std::string& from, const std::string& to) {
  const std::string source = host_path(from);
  const std::string target = host_path(to);
  if (passes_over_save_set(source) || passes_over_save_set(target)) return true;
  const SaveSetPlace from_place = save_set_place(source);
  const SaveSetPlace to_place = save_set_place(target);
  if (!from_place || !to_place ||
      ::renameat(from_place.folder(), from_place.name(), to_place.folder(), to_place.name()) != 0) {
    return false;
  }
  // A folder this process moved itself is no swap when one comes in its place.
  forget_save_set_folder(source);
  forget_save_set_folder(target);
  return true;
}

bool make_directory(const std::string& path, unsigned mode) {
  const std::string host = host_path(path);
  if (passes_over_save_set(host)) return true;
  const SaveSetPlace at = save_set_place(host);
  return at && ::mkdirat(at.folder(), at.name(), static_cast<mode_t>(mode)) == 0;
}

namespace {

bool empty_folder(int folder);

// Removes the entry of the open folder (a folder with everything in it),
// never through a link; false when something stayed.
bool remove_entry(int folder, const char* name) {
  if (::unlinkat(folder, name, 0) == 0) return true;
  if (errno != EISDIR && errno != EPERM) return false;
  const int below = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return below >= 0 && empty_folder(below) && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// Removes everything in the open folder and closes it; false when something
// stayed.
bool empty_folder(int folder) {
  DIR* listing = ::fdopendir(folder);
  if (listing == nullptr) {
    ::close(folder);
    return false;
  }
  bool emptied = true;
  while (const dirent* entry = ::readdir(listing)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!remove_entry(::dirfd(listing), name)) emptied = false;
  }
  ::closedir(listing);
  return emptied;
}

}  // namespace

bool remove_tree(const std::string& path) {
  const std::string host = host_path(path);
  if (passes_over_save_set(host)) return true;
  const SaveSetPlace at = save_set_place(host);
  if (!at) return false;
  const bool removed = remove_entry(at.folder(), at.name());
  // A folder this process removed itself is no swap when one comes in its place.
  forget_save_set_folder(host);
  return removed;
}

bool set_read_only(const std::string& path, bool read_only) {
  // Never through a symbolic link: the permissions of whatever it points to
  // are not this file's to change.
  const std::string host = host_path(path);
  if (passes_over_save_set(host)) return true;
  const SaveSetPlace at = save_set_place(host);
  if (!at) return false;
  struct stat st;
  if (::fstatat(at.folder(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    errno = ELOOP;
    return false;
  }
  const mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
  const mode_t mode = (read_only ? (st.st_mode & ~write_bits) : (st.st_mode | S_IWUSR)) & 07777;
  // On the open file where it can be opened, so that a link put in its
  // place meanwhile is not followed either.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return ::fchmodat(at.folder(), at.name(), mode, 0) == 0;
  const int handle = ::openat(at.folder(), at.name(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A file this process may not read can still be changed by its owner.
  if (handle < 0) return errno == EACCES && ::fchmodat(at.folder(), at.name(), mode, 0) == 0;
  struct stat opened;
  const bool same = ::fstat(handle, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
  const bool changed = same && ::fchmod(handle, mode) == 0;
  ::close(handle);
  return changed;
}

bool is_writable_folder(const std::string& path) {
  const std::string host = host_path(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(host.c_str(), W_OK | X_OK) == 0;
}

}  // namespace nurax::platform
