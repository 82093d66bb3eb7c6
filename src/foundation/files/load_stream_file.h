// Reading an object-stream file that save_stream_file wrote: read whole
// first (up to the stored-file cap), then parsed from memory, so that a file
// that cannot be read is told from a damaged one.
#pragma once

#include <functional>
#include <string>

#include "platform/file_steps.h"
#include "platform/stored_file_guard.h"

namespace nurax {

namespace io {
class IStream;
}

enum class StreamFileLoad { absent, whole, damaged, unreadable };

// Reads the header, then lets `read` take the body with the stream's
// failures raising as mask says. damaged when `read` raised (what it took
// before stays taken), unreadable when the file exists but cannot be read
// whole; error tells why in both cases. Null steps are the host's.
[[nodiscard]] StreamFileLoad load_stream_file(const std::string& path, int mask,
                                              const std::function<void(io::IStream&)>& read, std::string& error,
                                              platform::FileSteps* steps = nullptr);

// What a guard of the file keeps of the result (absent counts as whole).
platform::StoredFileGuard::Found found_of(StreamFileLoad load);

}  // namespace nurax
