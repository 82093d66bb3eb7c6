/*
 * Parses the front of a pak file in sequence: magic, version, then records up to the end byte, and
 * notes the position reached as the start of the data. It checks the structure and the total size,
 * while names are a separate question for IsSafePakEntryName.
 */
#include "pak/pak_directory.h"

#include "foundation/files/contained_path.h"

#include "pak/pak_file.h"
#include "platform/whole_file.h"

namespace Lark {

namespace {

bool ReadU32(PakFile& file, std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (file.Read(bytes, 4, 1) != 1) return false;
  value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
          (std::uint32_t{bytes[3]} << 24);
  return true;
}

bool ReadU8(PakFile& file, std::uint8_t& value) { return file.Read(&value, 1, 1) == 1; }

}  // namespace

// Records are appended as they are read, so after a failure directory may hold some of them.
bool ReadPakDirectory(PakFile& file, std::uint64_t file_size, PakDirectory& directory, std::string& error) {
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  if (!ReadU32(file, magic) || magic != pak_magic) {
    error = "wrong magic";
    return false;
  }
  if (!ReadU32(file, version) || version != pak_version) {
    error = "unknown version";
    return false;
  }
  std::uint64_t running = 0;
  std::uint8_t flags = 0;
  // A directory without an end byte ends where the file ends.
  while (ReadU8(file, flags) && (flags & pak_end_of_directory) == 0) {
    PakDirectoryRecord record;
    std::uint8_t length = 0;
    if (!ReadU8(file, length)) {
      error = "directory cut short";
      return false;
    }
    record.mName.resize(length);
    // A length of 0 passes here: Read returns 0 for a count of 0.
    if (file.Read(record.mName.data(), 1, length) != length || !ReadU32(file, record.mSize) ||
        !ReadU32(file, record.mTime.low) || !ReadU32(file, record.mTime.high)) {
      error = "directory cut short";
      return false;
    }
    // Starts are not stored but summed up: sizes 10, 20 and 5 give 0, 10 and 30.
    record.mStart = running;
    running += record.mSize;
    directory.mRecords.push_back(std::move(record));
    if (static_cast<std::uint64_t>(file.Tell()) > nurax::platform::max_stored_file_size) {
      error = "directory larger than " + std::to_string(nurax::platform::max_stored_file_size) + " bytes";
      return false;
    }
  }
  directory.mDataOffset = static_cast<std::uint64_t>(file.Tell());
  // running has 64 bits, so the sum of many large sizes cannot wrap to a small one.
  if (directory.mDataOffset + running > file_size) {
    error = "entry data past the end of the file";
    return false;
  }
  return true;
}

bool IsSafePakEntryName(const std::string& name) { return !name.empty() && nurax::is_contained_path(name); }

}  // namespace Lark
