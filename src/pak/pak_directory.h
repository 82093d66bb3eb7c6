// Reading the header and directory of a pak file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pak/pak_format.h"

namespace Lark {

class PakFile;

struct PakDirectoryRecord {
  std::string mName;
  PakFileTime mTime;
  std::uint64_t mStart = 0;  // from the start of the data
  std::uint32_t mSize = 0;
};

struct PakDirectory {
  std::vector<PakDirectoryRecord> mRecords;
  std::uint64_t mDataOffset = 0;  // just after the end byte
};

// Reads header and directory from the start of a whole pak file opened
// through the pak layer; false with the reason when they are not valid (a
// record cut short, a wrong magic or version, data past the end of the file).
[[nodiscard]] bool ReadPakDirectory(PakFile& file, std::uint64_t file_size, PakDirectory& directory,
                                    std::string& error);

// Whether an entry of this name may be served: relative, without "..".
bool IsSafePakEntryName(const std::string& name);

}  // namespace Lark
