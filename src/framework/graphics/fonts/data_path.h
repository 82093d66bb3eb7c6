// Resolving a file name taken from data against the folder of the file that
// named it, so that it stays inside the data root.
#pragma once

#include <optional>
#include <string>

namespace Lark {

// folder + "/" + name with '\' turned into '/'; nullopt for an absolute
// name (leading separator or drive) or one with a ".." component.
[[nodiscard]] std::optional<std::string> ResolveDataPath(const std::string& folder, const std::string& name);

}  // namespace Lark
