// A file opened for reading through the pak layer ("rb"), closed on every
// path, with the whole-count reads that the image readers need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lark {
class PakFile;
}

namespace ImageLib {

class PakReadFile {
 public:
  explicit PakReadFile(const std::string& name);
  ~PakReadFile();
  PakReadFile(const PakReadFile&) = delete;
  PakReadFile& operator=(const PakReadFile&) = delete;

  bool IsOpen() const { return mFile != nullptr; }

  // Up to size bytes; the count read (short at the end of the file).
  std::size_t Read(void* destination, std::size_t size);
  // Exactly size bytes, or false.
  [[nodiscard]] bool ReadAll(void* destination, std::size_t size) { return Read(destination, size) == size; }
  // The next byte 0..255, or -1 at the end.
  int ReadByte();
  // Little-endian u16, or -1 at the end.
  int ReadU16();
  // Moves to a position from the start; false when it cannot.
  [[nodiscard]] bool Seek(std::int64_t position);
  // The position, or -1 when unknown.
  std::int64_t Tell();
  // The size in bytes, the position kept; -1 when unknown.
  std::int64_t Size();

 private:
  Lark::PakFile* mFile;
};

}  // namespace ImageLib
