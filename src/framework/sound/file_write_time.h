// The last-write time of a file on disk, as the sound cache records it.
#pragma once

#include <string>

#include "pak/pak_format.h"

namespace Lark {

// The time of an existing regular file; false and a zero time when it
// cannot be read.
[[nodiscard]] bool GetFileWriteTime(const std::string& path, PakFileTime& time);

}  // namespace Lark
