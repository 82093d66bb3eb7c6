// File streams: an input or output stream that owns a file buffer, and reads
// or writes the stream header whenever it opens a file.
#pragma once

#include <string>

#include "foundation/files/abstract_file.h"
#include "foundation/stream/file_buf.h"
#include "foundation/stream/stream.h"

namespace nurax::io {

// The buffer and the open steps that both directions share.
template <class Base>
class FStreamMixin : public Base {
 public:
  FStreamMixin() { Base::init(&buffer_, nullptr); }

  bool is_open() const { return buffer_.is_open(); }
  FileBuf& buffer() { return buffer_; }

 protected:
  // Closes what is open (forgetting its tables), takes the new mask and
  // opens the file with the extra mode bits; on failure fail_bit, with the
  // file's error and the path as the failure's text. True when open.
  bool open_file(const std::string& path, int mode, int mask, int direction);

 private:
  FileBuf buffer_;
};

class IFStream : public FStreamMixin<IStream> {
 public:
  IFStream() = default;
  IFStream(const std::string& path, int mode = file_mode::in, int mask = 0) { open(path, mode, mask); }

  // Opens for reading (in and binary are added) and reads the header.
  void open(const std::string& path, int mode = file_mode::in, int mask = 0);
};

class OFStream : public FStreamMixin<OStream> {
 public:
  OFStream() = default;
  OFStream(const std::string& path, int mode = file_mode::out | file_mode::trunc, int mask = 0) {
    open(path, mode, mask);
  }
  // Flushes through the buffer's close.
  ~OFStream() override;

  // Opens for writing (out and binary are added) and writes the header.
  void open(const std::string& path, int mode = file_mode::out | file_mode::trunc, int mask = 0);
  // Creates the missing folders of the path first; false, without opening,
  // when they cannot be made. Otherwise whether the stream is open.
  bool open_creating_dirs(const std::string& path, int mode = file_mode::out | file_mode::trunc, int mask = 0);
  // Flushes and closes; false when that failed.
  bool close();
};

extern template class FStreamMixin<IStream>;
extern template class FStreamMixin<OStream>;

}  // namespace nurax::io
