// The last system error of the calling thread and its text.
#pragma once

#include <cstdint>
#include <string>

namespace nurax::platform {

// The last error after an open refused what is not a regular file where a
// file was expected (a FIFO, socket, device or folder); outside the range of
// the system's codes.
inline constexpr std::uint32_t not_regular_file_error = 0x4E520001;

// The calling thread's last error code (errno here).
std::uint32_t last_error();
void set_last_error(std::uint32_t code);
// The system's message for the code, without a trailing line break; "not a
// regular file" for not_regular_file_error.
std::string error_text(std::uint32_t code);

}  // namespace nurax::platform
