// Writing a whole file so that a failure never costs the old one.
#pragma once

#include <string>
#include <string_view>

namespace Lark {

// Writes bytes to a temporary file beside path, flushes it to the device and
// renames it over path. False, with the reason in error, when any step
// fails; path is then left as it was.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace Lark
