#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace nurax::platform {

std::uint32_t last_error() { return static_cast<std::uint32_t>(errno); }

void set_last_error(std::uint32_t code) { errno = static_cast<int>(code); }

std::string error_text(std::uint32_t code) {
  if (code == not_regular_file_error) return "not a regular file";
  char buffer[512];
  // The GNU form returns the text, which may or may not be in buffer.
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string("Unknown error");
}

}  // namespace nurax::platform
