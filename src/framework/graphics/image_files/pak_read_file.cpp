/*
 * Wraps a pak layer file handle for the image readers. A failed open leaves the handle null, and
 * the methods then report failure instead of passing it on. The reads all go through Read, which
 * loops because one pak call takes a 32-bit count.
 */
#include "framework/graphics/image_files/pak_read_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "pak/pak_functions.h"

namespace ImageLib {

PakReadFile::PakReadFile(const std::string& name) : mFile(Lark::PakFOpen(name.c_str(), "rb")) {}

PakReadFile::~PakReadFile() {
  if (mFile != nullptr) Lark::PakFClose(mFile);
}

std::size_t PakReadFile::Read(void* destination, std::size_t size) {
  if (mFile == nullptr) return 0;
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t done = 0;
  // The pak layer counts in 32 bits.
  while (done < size) {
    const auto piece = static_cast<std::int32_t>(std::min<std::size_t>(size - done, INT_MAX));
    const std::int32_t got = Lark::PakFRead(out + done, 1, piece, mFile);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    // A short piece means the end of the data, so no further call is made.
    if (got < piece) break;
  }
  return done;
}

int PakReadFile::ReadByte() {
  unsigned char byte = 0;
  return Read(&byte, 1) == 1 ? byte : -1;
}

int PakReadFile::ReadU16() {
  unsigned char bytes[2];
  if (!ReadAll(bytes, 2)) return -1;
  // Low byte first: 0x34, 0x12 gives 0x1234.
  return bytes[0] | bytes[1] << 8;
}

bool PakReadFile::Seek(std::int64_t position) {
  if (mFile == nullptr || position < 0 || position > INT_MAX) return false;
  return Lark::PakFSeek(mFile, static_cast<std::int32_t>(position), SEEK_SET) == 0;
}

std::int64_t PakReadFile::Tell() {
  if (mFile == nullptr) return -1;
  const std::int32_t position = Lark::PakFTell(mFile);
  return position < 0 ? -1 : position;
}

std::int64_t PakReadFile::Size() {
  const std::int64_t position = Tell();
  // Measures by seeking to the end, then goes back to the saved position so that a caller can
  // continue reading.
  if (position < 0 || Lark::PakFSeek(mFile, 0, SEEK_END) != 0) return -1;
  const std::int64_t size = Tell();
  if (!Seek(position)) return -1;
  return size;
}

}  // namespace ImageLib
