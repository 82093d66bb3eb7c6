/*
 * Lets an object stream read from a PakFile. PakIFStream holds the buffer, opens it and then reads
 * the stream header; the buffer owns the open file and turns stream reads and seeks into pak
 * calls.
 */
#include "pak/pak_ifstream.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "pak/pak_functions.h"

namespace nurax::lark {

PakIFStreamBuf::~PakIFStreamBuf() { close(); }

PakIFStreamBuf* PakIFStreamBuf::open(const std::string& path) {
  // The old file must be released first, or assigning mFile would leak it. After a failed open the
  // buffer is therefore closed.
  close();
  mFile = Lark::PakFOpen(path.c_str(), "rb");
  if (mFile == nullptr) return nullptr;
  mName = path;
  return this;
}

PakIFStreamBuf* PakIFStreamBuf::close() {
  if (mFile == nullptr) return nullptr;
  Lark::PakFClose(mFile);
  mFile = nullptr;
  return this;
}

std::streamsize PakIFStreamBuf::xsgetn(char* destination, std::streamsize n) {
  if (mFile == nullptr || n <= 0) return 0;
  // One read per call, split only where a count outgrows the pak layer's int32.
  bool complete = true;
  // For n = 3000000000 the chunks are 2147483647 and 852516353 bytes. Each is passed as one
  // element, so any result but 1 means the chunk was cut short.
  for (std::streamsize done = 0; done < n;) {
    const auto chunk = static_cast<std::int32_t>(std::min<std::streamsize>(n - done, INT32_MAX));
    if (Lark::PakFRead(destination + done, chunk, 1, mFile) != 1) {
      complete = false;
      break;
    }
    done += chunk;
  }
  return complete ? n : 0;
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) {
  if (mFile == nullptr) return pos_type(off_type(-1));
  const int origin = way == std::ios_base::beg ? SEEK_SET : way == std::ios_base::cur ? SEEK_CUR : SEEK_END;
  Lark::PakFSeek(mFile, static_cast<std::int32_t>(offset), origin);
  return pos_type(off_type(Lark::PakFTell(mFile)));
}

std::streamsize PakIFStreamBuf::showmanyc() {
  if (mFile == nullptr) return -1;
  // The size is found by seeking to the end, so the position must be put back: at 100 in a
  // 260-byte file the answer is 160.
  const std::int32_t position = Lark::PakFTell(mFile);
  Lark::PakFSeek(mFile, 0, SEEK_END);
  const std::int32_t end = Lark::PakFTell(mFile);
  Lark::PakFSeek(mFile, position, SEEK_SET);
  return end > position ? end - position : 0;
}

PakIFStream::PakIFStream(const std::string& path) {
  init(&mBuffer, nullptr);
  open(path);
}

PakIFStream::~PakIFStream() { close(); }

void PakIFStream::open(const std::string& path) {
  // The header is read only from a file that opened; otherwise is_open stays false.
  if (mBuffer.open(path) != nullptr) read_header();
}

}  // namespace nurax::lark
