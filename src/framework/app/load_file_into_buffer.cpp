/*
 * Measures the file by seeking to its end, reads it whole into a local vector, then hands the
 * bytes to the buffer.
 */
#include "framework/app/load_file_into_buffer.h"

#include <cstdio>
#include <vector>

#include "framework/app/app_log.h"
#include "framework/app/bit_buffer.h"
#include "pak/pak_functions.h"

namespace Lark {

namespace {
// Bit positions are 32-bit signed.
constexpr std::int32_t max_buffer_file_bytes = 1 << 27;
}  // namespace

bool LoadFileIntoBuffer(const std::string& path, Buffer& buffer) {
  PakFile* file = PakFOpen(path.c_str(), "rb");
  if (file == nullptr) {
    app_warning_log.message() << "cannot open '" << path << "'";
    return false;
  }
  PakFSeek(file, 0, SEEK_END);
  const std::int32_t size = PakFTell(file);
  PakFSeek(file, 0, SEEK_SET);
  // A size that is negative or above 134217728 bytes (1073741824 bits) skips the read but still
  // reaches the close.
  bool loaded = size >= 0 && size <= max_buffer_file_bytes;
  std::vector<std::uint8_t> bytes(loaded ? static_cast<std::size_t>(size) : 0);
  if (loaded && size > 0) loaded = PakFRead(bytes.data(), 1, size, file) == size;
  PakFClose(file);
  if (!loaded) {
    app_warning_log.message() << "cannot read '" << path << "'";
    return false;
  }
  // Touched only after a full read, so a failure keeps the caller's earlier contents.
  buffer.Clear();
  buffer.SetData(bytes.data(), size);
  return true;
}

}  // namespace Lark
