/*
 * Implements a file device over platform handles, owned after open and borrowed after attach.
 * open_path and attach record the mode in open_mode_, which open itself does not set; reading,
 * writing and text_size consult it later. Without the binary bit, reads pass through convert_text.
 * Failed platform calls generally leave their code in error_.
 */
#include "foundation/files/file.h"

#include <algorithm>
#include <optional>

#include "foundation/log/log.h"

namespace nurax {

namespace {

constexpr char ctrl_z = 26;

// The open-mode table; nullopt for modes it does not name.
std::optional<platform::FileOpenOptions> options_for(int mode) {
  using platform::FileAccess;
  using platform::FileCreation;
  namespace m = file_mode;
  // ate and binary do not affect how the handle is opened: open() seeks for ate and read() looks
  // at binary. So in | binary (0x21) matches in, while in | app (0x09) matches nothing and the
  // open fails.
  switch (mode & ~(m::ate | m::binary)) {
    case m::in:
      return platform::FileOpenOptions{FileAccess::read, FileCreation::open_existing};
    case m::out:
    case m::out | m::app:
      // app opens like plain out; write() does the appending.
      return platform::FileOpenOptions{FileAccess::write, FileCreation::open_always};
    case m::out | m::trunc:
      return platform::FileOpenOptions{FileAccess::write, FileCreation::create_always};
    case m::in | m::out:
      return platform::FileOpenOptions{FileAccess::read_write, FileCreation::open_always};
    case m::in | m::out | m::trunc:
      return platform::FileOpenOptions{FileAccess::read_write, FileCreation::create_always};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::size_t AbstractFile::page_size() {
  static const std::size_t size = platform::page_size();
  return size;
}

File::File() = default;

File::~File() { close_file(); }

bool File::open_path(const char* path, int mode) {
  if (is_open()) return false;
  if (!open(path, mode)) return false;
  // Recorded only after success, so a failed open leaves the mode as it was.
  open_mode_ = mode;
  return true;
}

bool File::open(const char* path, int mode) {
  if (is_open() || path == nullptr) return false;
  std::optional<platform::FileOpenOptions> options = options_for(mode);
  if (!options) return false;
  options->owner_only = owner_only_;

  platform::FileHandle handle = platform::open_file(path, *options);
  if (handle == platform::invalid_file_handle) {
    error_.set_code();
  } else if ((mode & file_mode::ate) != 0 && platform::seek_file(handle, 0, 2) < 0) {
    // The code is saved before close_file, which could replace the last error.
    error_.set_code();
    platform::close_file(handle);
    handle = platform::invalid_file_handle;
  }
  if (handle == platform::invalid_file_handle) {
    // Any mode that includes reading logs its failure as a warning, a write-only one as an error.
    const LogChannel& channel = (mode & file_mode::in) != 0 ? io::log_warning : io::log_error;
    channel.message((mode & file_mode::in) != 0 ? 1 : 0) << '\'' << path << "' open failed: " << error_ << '\n';
    return false;
  }
  handle_ = handle;
  owns_handle_ = true;
  path_ = path;
  io::log_info.message(5) << '\'' << path << "' file opened." << '\n';
  return true;
}

bool File::attach(platform::FileHandle handle, int mode) {
  if (is_open() || handle == platform::invalid_file_handle) return false;
  handle_ = handle;
  // The handle still belongs to the caller: close() forgets it without closing it.
  owns_handle_ = false;
  open_mode_ = mode;
  path_.clear();
  return true;
}

bool File::close() {
  if (!is_open()) return false;
  bool closed = true;
  if (owns_handle_ && !platform::close_file(handle_)) {
    error_.set_code();
    closed = false;
  }
  // The handle is dropped even when closing it failed, so a second close() returns false instead
  // of trying again.
  handle_ = platform::invalid_file_handle;
  owns_handle_ = false;
  return closed;
}

bool File::close_file() {
  if (!close()) return false;
  open_mode_ = 0;
  return true;
}

std::int64_t File::size() {
  const std::int64_t size = is_open() ? platform::file_size(handle_) : -1;
  if (size < 0) {
    // Failure returns 0, just like an empty file; the return value alone does not tell them apart.
    error_.set_code();
    return 0;
  }
  return size;
}

bool File::flush() {
  if (!is_open()) return false;
  if (platform::flush_file(handle_)) return true;
  error_.set_code();
  io::log_error.message() << "flush failed: " << error_ << '\n';
  return false;
}

// buffer must hold count bytes. In text mode the result can be smaller than what was read, and 0
// can mean a closed file, the end, an error or a leading Ctrl-Z.
std::size_t File::read(void* buffer, std::size_t count) {
  if (!is_open() || count == 0) return 0;
  char* data = static_cast<char*>(buffer);
  const std::int64_t n = platform::read_file(handle_, data, count);
  if (n < 0) {
    error_.set_code();
    io::log_error.message() << "reading failed: " << error_ << '\n';
    return 0;
  }
  const std::size_t got = static_cast<std::size_t>(n);
  return (open_mode_ & file_mode::binary) != 0 ? got : convert_text(data, got);
}

// Converts in place, which works because out never passes i. CR LF becomes LF and a lone CR stays:
// the 4 bytes "a\r\nb" become the 3 bytes "a\nb".
std::size_t File::convert_text(char* data, std::size_t count) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = data[i];
    // With 10 bytes read and the Ctrl-Z at index 6, the position moves back by 4.
    if (c == ctrl_z) {
      // The data ends here; the next read starts at the Ctrl-Z again.
      platform::seek_file(handle_, -static_cast<std::int64_t>(count - i), 1);
      return out;
    }
    if (c != '\r') {
      data[out++] = c;
      continue;
    }
    if (i + 1 < count) {
      if (data[i + 1] == '\n') ++i;
      data[out++] = data[i];
      continue;
    }
    // A CR ends what was read: one byte more tells whether an LF follows.
    char next = 0;
    const std::int64_t n = platform::read_file(handle_, &next, 1);
    if (n == 1 && next == '\n') {
      data[out++] = '\n';
    } else {
      data[out++] = '\r';
      // The extra byte was not an LF, so it is given back for the next read.
      if (n == 1) platform::seek_file(handle_, -1, 1);
    }
  }
  return out;
}

std::size_t File::write(const void* data, std::size_t count) {
  if (!is_open()) return 0;
  const char* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  // One platform write may take only part of the data, so the rest is offered again.
  while (written < count) {
    // Seeking before each piece puts it at the current end, even if the file has grown since the
    // last one.
    if ((open_mode_ & file_mode::app) != 0) platform::seek_file(handle_, 0, 2);
    const std::int64_t n = platform::write_file(handle_, bytes + written, count - written);
    // Zero counts as a failure too, or the loop might never end. The caller gets the count written
    // so far.
    if (n <= 0) {
      error_.set_code();
      io::log_error.message() << "writing failed: " << error_ << '\n';
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}

std::int64_t File::seek(std::int64_t offset, int whence) {
  // Requests refused by these checks return -1 without touching error_.
  if (!is_open() || whence < 0 || whence > 2) return -1;
  if (whence == 0 && offset < 0) return -1;
  if (whence == 2) {
    const std::int64_t size = platform::file_size(handle_);
    // With size 100, offset -100 reaches the start and -101 is refused. Moves relative to the
    // current position are left to the platform to check.
    if (size < 0 || offset < -size) return -1;
  }
  const std::int64_t position = platform::seek_file(handle_, offset, whence);
  if (position < 0) error_.set_code();
  return position;
}

std::int64_t File::text_size(const char* begin, const char* end) const {
  const std::int64_t length = end - begin;
  if ((open_mode_ & file_mode::binary) != 0) return length;
  // Text mode counts each LF as two bytes: "a\nb\n" gives 4 + 2 = 6.
  return length + std::count(begin, end, '\n');
}

}  // namespace nurax
