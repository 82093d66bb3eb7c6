// Writing a whole file so that a failure never costs the old one.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_steps.h"
#include "platform/whole_file.h"

namespace Lark {

// Writes bytes to a temporary file of its own beside path, flushes it to the
// device and renames it over path, whose folder must exist. False, with the
// reason in error, when any step fails; path is then left as it was. Null
// steps are the host's. The new file gets the permission bits of mode less
// the umask: by default the user's alone, as the settings and choices
// written this way are.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error,
                                       nurax::platform::FileSteps* steps = nullptr,
                                       unsigned mode = nurax::platform::private_file_mode);

}  // namespace Lark
