/*
 * Carries out the steps of reading and saving files on the host. Steps that take a path to create,
 * rename, remove or flush first get a SaveSetPlace and then work relative to its folder, giving up
 * when there is none. Steps on an open file work on its handle alone.
 */
#include "platform/file_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/regular_file.h"
#include "platform/save_set.h"

namespace nurax::platform {

FileSteps::FileSteps() {
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default; once
  // ignored, the write fails with an error instead. The static does this once per process.
  static const bool file_size_signal_ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
  static_cast<void>(file_size_signal_ignored);
}

FileHandle FileSteps::open_read(const std::string& path) { return open_regular_file(path); }

std::int64_t FileSteps::read(FileHandle handle, void* buffer, std::size_t size) {
  return read_file(handle, buffer, size);
}

// The writes below are made in the folder the save set judged (save_set_place).

FileHandle FileSteps::create_new(const std::string& path, unsigned mode) {
  const SaveSetPlace at = save_set_place(path);
  if (!at) return invalid_file_handle;
  int handle;
  do {
    // O_EXCL makes this fail when the name exists, even as a link, so no file is overwritten. A
    // call interrupted by a signal is tried again.
    handle = ::openat(at.folder(), at.name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      static_cast<mode_t>(mode));
  } while (handle < 0 && errno == EINTR);
  return handle < 0 ? invalid_file_handle : handle;
}

std::int64_t FileSteps::write(FileHandle handle, const void* data, std::size_t size) {
  return write_file(handle, data, size);
}

bool FileSteps::flush(FileHandle handle) { return ::fsync(handle) == 0; }

bool FileSteps::close(FileHandle handle) { return ::close(handle) == 0; }

bool FileSteps::rename(const std::string& from, const std::string& to) {
  const SaveSetPlace source = save_set_place(from);
  if (!source) return false;
  const SaveSetPlace target = save_set_place(to);
  // Both places are held until the rename is done, as it uses both folders.
  return target && ::renameat(source.folder(), source.name(), target.folder(), target.name()) == 0;
}

bool FileSteps::remove(const std::string& path) {
  const SaveSetPlace at = save_set_place(path);
  // With flags 0 this removes files but not folders.
  return at && ::unlinkat(at.folder(), at.name(), 0) == 0;
}

// Syncs the folder itself, since syncing a file does not ensure that its name in the folder
// reaches the disk. Failures are not reported.
void FileSteps::flush_folder_of(const std::string& file) {
  const SaveSetPlace at = save_set_place(file);
  if (!at) return;
  int handle;
  // AT_FDCWD is no real descriptor and cannot be synced, so the folder is opened by its path.
  // Otherwise "." gives a separate handle to sync and close, leaving the place's own alone.
  if (at.folder() == AT_FDCWD) {
    const std::string folder = folder_of(file);
    handle = open_save_set_folder(folder.empty() ? "." : folder);
  } else {
    do {
      handle = ::openat(at.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
  }
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

FileSteps& FileSteps::host() {
  static FileSteps steps;
  return steps;
}

}  // namespace nurax::platform
