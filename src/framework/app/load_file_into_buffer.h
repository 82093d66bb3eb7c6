// Reading a whole file, from the archive or the disk, into a bit buffer.
#pragma once

#include <string>

namespace Lark {

class Buffer;

// The buffer is cleared and takes the file's bytes; false, logged, when the
// file cannot be opened or read or holds more than the buffer can address.
[[nodiscard]] bool LoadFileIntoBuffer(const std::string& path, Buffer& buffer);

}  // namespace Lark
