// Control characters of outside text made visible before the text is logged,
// so that it cannot start lines of its own (strings read from a crashed
// process's memory, for one).
#pragma once

#include <string>
#include <string_view>

namespace nurax {

// `text` with every control character (below 0x20, and 0x7F) written as an
// escape: "\n", "\r", "\t", else "\x" and two lower-case hex digits. Every
// other byte, the backslash included, stays as it is.
std::string escape_control_characters(std::string_view text);

}  // namespace nurax
