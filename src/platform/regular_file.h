// Opening files for reading only when they are regular files: a FIFO,
// device, socket or folder named like a data or saved file is refused at
// once, never waited on or read without end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace nurax::platform {

// The last error after open_regular_file refused something that is not a
// regular file; outside the range of the system's codes.
inline constexpr std::uint32_t not_regular_file_error = 0x4E520001;

// Opens an existing regular file read-only; the path is used as written (a
// host path). A symbolic link is followed unless follow_links is false, or
// the file lies in the save set's folders: there it is opened as those are
// written (save_set_place), never through a link, and another user's file
// there is refused (EACCES). The handle, or invalid_file_handle with the
// last error set.
[[nodiscard]] FileHandle open_regular_file(const std::string& path, bool follow_links = true);

// Opens an existing regular file of at most max_size bytes read-only,
// without following a link as its last component (a file that another user
// may replace by a link); invalid_file_handle with the last error set (EFBIG
// for a larger file).
[[nodiscard]] FileHandle open_regular_file_within(const std::string& path, std::uint64_t max_size);

// The text of a last error, "not a regular file" for not_regular_file_error.
std::string file_error_text(std::uint32_t code);

}  // namespace nurax::platform
