// Whether a relative path taken from data stays inside the folder it is
// resolved under: no leading separator, no drive, no ".." component.
#pragma once

#include <string_view>

namespace nurax {

// '/' and '\' both separate; an empty path names the folder itself.
[[nodiscard]] bool is_contained_path(std::string_view relative);

}  // namespace nurax
