/*
 * Checks a path component by component on its text alone, without asking the file system.
 */
#include "foundation/files/contained_path.h"

namespace nurax {

bool is_contained_path(std::string_view relative) {
  if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) return false;
  if (relative.size() > 1 && relative[1] == ':') return false;
  std::size_t begin = 0;
  while (begin <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = relative.size();
    // Only a whole component counts: "a/../b" is refused, "a..b" passes.
    if (relative.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace nurax
