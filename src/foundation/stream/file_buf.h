// Stream buffers over files: BasicFileBuf sits on an AbstractFile it does
// not own, FileBuf owns its File. A buffer is in reading or writing mode,
// never both; a seek makes it neutral again. Bytes pass as they are: a char
// to char conversion is the identity on this platform.
#pragma once

#include <cstdint>
#include <ios>
#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/stream/stream_buf_ex.h"

namespace nurax::io {

class BasicFileBuf : public StreamBufEx {
 public:
  BasicFileBuf();
  ~BasicFileBuf() override;

  // The device (not owned) and the name that failure messages show.
  void attach(AbstractFile* file, std::string name = {});
  AbstractFile* file() const { return file_; }

  // The file's last error, or null without a file.
  const ErrorInfo* error_info() const override;
  const char* name() const override { return name_.c_str(); }

  // Flushes what is pending and closes the file: the buffer when both
  // worked, else null. Every buffer pointer and mode is reset either way.
  BasicFileBuf* close();

 protected:
  int_type overflow(int_type c) override;
  int_type pbackfail(int_type c) override;
  std::streamsize showmanyc() override;
  int_type underflow() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  std::streambuf* setbuf(char* buffer, std::streamsize size) override;
  int sync() override;

  // Closes the device.
  virtual bool close_file() { return file_->close(); }

 private:
  bool is_open() const { return file_ != nullptr && file_->open_mode() != 0; }
  bool can_read() const { return is_open() && (file_->open_mode() & file_mode::in) != 0; }
  bool can_write() const { return is_open() && (file_->open_mode() & file_mode::out) != 0; }
  // Makes the transfer buffer on the first transfer.
  void prepare_buffer();
  // Writes the pending output; the file is left at the logical position.
  bool flush_pending();
  // Ends the putback area, giving back the get area it replaced.
  void end_putback();
  // Leaves reading or writing mode after a seek inside the buffer; false
  // when the pending output could not be written.
  bool leave_mode();
  // The logical position while reading or writing, or -1.
  std::int64_t position();
  void reset_areas();
  // Forgets the get and put areas and the pending state (not a failure).
  void drop_areas();

  AbstractFile* file_ = nullptr;
  std::string name_;
  bool reading_ = false;
  bool writing_ = false;
  bool failed_ = false;
  bool transferred_ = false;
  // A seek inside the buffered bytes keeps the mode; the other direction
  // may still follow, as after any seek.
  bool seeked_ = false;

  std::unique_ptr<char[]> owned_buffer_;
  char* buffer_ = nullptr;
  std::size_t buffer_size_ = 0;

  // While reading: the file position at the end of the get area.
  std::int64_t get_end_position_ = 0;
  // While writing: the file position of the put area's start, and the end
  // of the pending bytes (beyond pptr after a seek back inside them).
  std::int64_t put_start_position_ = 0;
  char* pending_end_ = nullptr;

  // The one-character putback area and the get area it stands in for.
  char putback_ = 0;
  bool putback_active_ = false;
  char* saved_eback_ = nullptr;
  char* saved_gptr_ = nullptr;
  char* saved_egptr_ = nullptr;
};

class FileBuf : public BasicFileBuf {
 public:
  // Attached to its own closed file.
  FileBuf();
  // Over an open host file handle.
  FileBuf(platform::FileHandle handle, int mode);
  // Opens the path; the path becomes the buffer's name.
  FileBuf(const std::string& path, int mode);
  ~FileBuf() override;

  // Opens its file (the name stays as it was): this, or null on failure.
  FileBuf* open(const std::string& path, int mode);
  bool is_open() const { return file_.open_mode() != 0; }
  FileBuf* close() { return BasicFileBuf::close() != nullptr ? this : nullptr; }

 protected:
  bool close_file() override { return file_.close_file(); }

 private:
  File file_;
};

}  // namespace nurax::io
