// Files named inside animations, found below the animation's folder through
// the data-root resolver, in the archive or on the disk.
#pragma once

#include <optional>
#include <string>

namespace nurax::lark::a3d {

// folder (empty, or ending in "/") and name joined by the resolver; nullopt
// for a name that would leave the data root.
[[nodiscard]] std::optional<std::string> data_file_path(const std::string& folder, const std::string& name);

// Whether that file exists in the archive or on the disk.
[[nodiscard]] bool data_file_exists(const std::string& folder, const std::string& name);

}  // namespace nurax::lark::a3d
