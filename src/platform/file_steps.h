// The file-system steps of reading and replacing stored files, one call
// each, so that tests can make any one of them fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace nurax::platform {

// Paths are host paths (host_path). Failures leave the last error set
// (system_error.h).
class FileSteps {
 public:
  // Also makes a write past the process's file size limit fail with an
  // error (ignoring SIGXFSZ, which would end the process): every save
  // reports it like a full disk.
  FileSteps();
  virtual ~FileSteps() = default;
  FileSteps(const FileSteps&) = delete;
  FileSteps& operator=(const FileSteps&) = delete;

  // An existing regular file, read-only (open_regular_file); its handle, or
  // invalid_file_handle.
  virtual FileHandle open_read(const std::string& path);
  // The count read (0 at the end), or -1.
  virtual std::int64_t read(FileHandle handle, void* buffer, std::size_t size);
  // Creates a file that must not exist yet, with the permission bits of mode
  // less the umask; a link at the path is never followed.
  virtual FileHandle create_new(const std::string& path, unsigned mode);
  // The count written, or -1.
  virtual std::int64_t write(FileHandle handle, const void* data, std::size_t size);
  // Pushes the file's data to the device.
  virtual bool flush(FileHandle handle);
  virtual bool close(FileHandle handle);
  virtual bool rename(const std::string& from, const std::string& to);
  virtual bool remove(const std::string& path);
  // Makes a rename to the file's name durable: flushes the folder the file
  // is kept in (where the player's link at its name leads, in the save
  // set); best effort.
  virtual void flush_folder_of(const std::string& file);

  // The steps on the host file system.
  static FileSteps& host();
  // The given steps, or the host's for null.
  static FileSteps& or_host(FileSteps* steps) { return steps != nullptr ? *steps : host(); }
};

}  // namespace nurax::platform
