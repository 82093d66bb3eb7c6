// The one resolver for file names that come from data: separators made '/',
// absolute names and ".." components refused, the result under its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nurax {

// folder + "/" + name with every '\' turned into '/'; nullopt for an empty,
// absolute (leading separator or drive) or climbing ("..") name. An empty
// folder gives the normalised name alone.
[[nodiscard]] std::optional<std::string> resolve_data_path(std::string_view folder, std::string_view name);

}  // namespace nurax
