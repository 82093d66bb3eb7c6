// A file over a host file handle.
#pragma once

#include <string>

#include "foundation/files/abstract_file.h"
#include "platform/file_system.h"

namespace nurax {

class File : public AbstractFile {
 public:
  File();
  ~File() override;

  // Opens and, on success, records the mode. Fails at once when open.
  bool open_path(const char* path, int mode);
  bool open_path(const std::string& path, int mode) { return open_path(path.c_str(), mode); }
  // Opens by the mode table (ate and binary aside): in; out; out|app;
  // out|trunc; in|out; in|out|trunc. Logs the outcome on "nurax.io".
  bool open(const char* path, int mode) override;
  // Adopts an open handle without owning it.
  bool attach(platform::FileHandle handle, int mode);
  // Closes the handle (when owned) and forgets it.
  bool close() override;
  // close(), then the mode is 0.
  bool close_file();

  std::int64_t size() override;
  bool flush() override;
  // Outside binary mode, CR LF reads as LF and a Ctrl-Z ends the data.
  std::size_t read(void* buffer, std::size_t count) override;
  std::size_t write(const void* data, std::size_t count) override;
  std::int64_t seek(std::int64_t offset, int whence) override;
  const ErrorInfo& error_info() const override { return error_; }

  // The bytes a text range takes in the file: one more per line feed
  // outside binary mode.
  std::int64_t text_size(const char* begin, const char* end) const;

  bool is_open() const { return handle_ != platform::invalid_file_handle; }
  platform::FileHandle handle() const { return handle_; }
  // The path given to the last successful open; empty for attached handles.
  const std::string& path() const { return path_; }

  // For reports and logs: files this object creates are readable by their
  // owner only, and a symbolic link is never followed.
  void set_owner_only(bool owner_only) { owner_only_ = owner_only; }

 private:
  std::size_t convert_text(char* data, std::size_t count);

  platform::FileHandle handle_ = platform::invalid_file_handle;
  bool owns_handle_ = false;
  bool owner_only_ = false;
  SystemErrorInfo error_;
  std::string path_;
};

}  // namespace nurax
