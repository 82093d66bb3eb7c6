/*
 * Joins a name from data to its folder once is_contained_path has accepted it.
 */
#include "foundation/files/data_path.h"

#include <algorithm>

#include "foundation/files/contained_path.h"

namespace nurax {

std::optional<std::string> resolve_data_path(std::string_view folder, std::string_view name) {
  if (name.empty() || !is_contained_path(name)) return std::nullopt;
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (folder.empty()) return path;
  std::string joined(folder);
  std::replace(joined.begin(), joined.end(), '\\', '/');
  // One separator only: "data\" and "a\b.xml" give "data/a/b.xml".
  if (joined.back() != '/') joined += '/';
  return joined + path;
}

}  // namespace nurax
