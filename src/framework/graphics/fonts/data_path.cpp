/*
 * Joins a file name to a folder after checking the name component by component, so "a/../b" is
 * refused while "a..b" passes.
 */
#include "framework/graphics/fonts/data_path.h"

#include <algorithm>

namespace Lark {

std::optional<std::string> ResolveDataPath(const std::string& folder, const std::string& name) {
  std::string path = name;
  // Comes before the checks, so that they have only one separator to look for.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] == '/' || (path.size() > 1 && path[1] == ':')) return std::nullopt;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (path.compare(begin, end - begin, "..") == 0) return std::nullopt;
    begin = end + 1;
  }
  if (folder.empty()) return path;
  return folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + path;
}

}  // namespace Lark
