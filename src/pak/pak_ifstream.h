// An object-stream input over a file of the pak layer: data files in the
// object-stream format are read from the archive when it holds them, else
// from the disk.
#pragma once

#include <string>

#include "foundation/stream/stream.h"
#include "foundation/stream/stream_buf_ex.h"

namespace Lark {
class PakFile;
}

namespace nurax::lark {

// Whole reads and relative seeks only: a stream over it cannot go back to
// an absolute position, so only files that begin with the stream header
// can be read through it.
class PakIFStreamBuf : public io::StreamBufEx {
 public:
  PakIFStreamBuf() = default;
  ~PakIFStreamBuf() override;
  PakIFStreamBuf(const PakIFStreamBuf&) = delete;
  PakIFStreamBuf& operator=(const PakIFStreamBuf&) = delete;

  // Opens the path with the mode "rb"; null when it cannot be opened.
  PakIFStreamBuf* open(const std::string& path);
  PakIFStreamBuf* close();
  bool is_open() const { return mFile != nullptr; }
  const char* name() const override { return mName.c_str(); }

 protected:
  // n when all n bytes were there, else 0 (what was there is still copied).
  std::streamsize xsgetn(char* destination, std::streamsize n) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
  // The bytes left, so that readers can check stored counts before they
  // allocate.
  std::streamsize showmanyc() override;

 private:
  Lark::PakFile* mFile = nullptr;
  std::string mName;
};

class PakIFStream : public io::IStream {
 public:
  // Opens the file and reads the stream header; test is_open afterwards.
  explicit PakIFStream(const std::string& path);
  ~PakIFStream() override;

  void open(const std::string& path);
  bool is_open() const { return mBuffer.is_open(); }
  void close() { mBuffer.close(); }

 private:
  PakIFStreamBuf mBuffer;
};

}  // namespace nurax::lark
