// The last system error of the calling thread and its text.
#pragma once

#include <cstdint>
#include <string>

namespace nurax::platform {

// The calling thread's last error code (errno here).
std::uint32_t last_error();
void set_last_error(std::uint32_t code);
// The system's message for the code, without a trailing line break.
std::string error_text(std::uint32_t code);

}  // namespace nurax::platform
