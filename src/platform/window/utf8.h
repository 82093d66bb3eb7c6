// UTF-8 and wide (full code point) text at the window system's boundary.
#pragma once

#include <string>
#include <string_view>

namespace nurax::platform {

// Code points that cannot be encoded (surrogates, beyond U+10FFFF) become U+FFFD.
std::string utf8_from_wide(std::wstring_view text);
// Malformed sequences become U+FFFD, one per bad byte.
std::wstring wide_from_utf8(std::string_view text);

}  // namespace nurax::platform
