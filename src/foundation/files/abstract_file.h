// The device interface under the file stream buffers and the log buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"

namespace nurax {

// Open-mode bits: the standard stream open modes as integers.
namespace file_mode {
inline constexpr int in = 0x01;
inline constexpr int out = 0x02;
inline constexpr int ate = 0x04;
inline constexpr int app = 0x08;
inline constexpr int trunc = 0x10;
inline constexpr int binary = 0x20;
}  // namespace file_mode

class AbstractFile {
 public:
  // Caches the system page size on first use.
  AbstractFile() { page_size(); }
  AbstractFile(const AbstractFile&) = delete;
  AbstractFile& operator=(const AbstractFile&) = delete;
  virtual ~AbstractFile() = default;

  virtual bool open(const char* path, int mode) = 0;
  virtual bool close() = 0;
  virtual std::int64_t size() = 0;
  virtual bool flush() = 0;
  // The count read or written.
  virtual std::size_t read(void* buffer, std::size_t count) = 0;
  virtual std::size_t write(const void* data, std::size_t count) = 0;
  // whence: 0 begin, 1 current, 2 end; the new position or -1.
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  // The last failure.
  virtual const ErrorInfo& error_info() const = 0;

  // 0 while closed, else the mode it was opened with.
  int open_mode() const { return open_mode_; }

  // The system page size, read once per process (4096 when unknown):
  // buffered users size their buffers by it.
  static std::size_t page_size();

 protected:
  std::int32_t open_mode_ = 0;
};

}  // namespace nurax
