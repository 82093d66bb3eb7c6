#include "gui/data_folder.h"

#include <locale>

#include "foundation/text.h"
#include "platform/folders.h"

namespace nurax::ob {

namespace {

std::string& data_folder() {
  static std::string folder;
  return folder;
}

// The segment that ends just before `at` starts after the previous '/' (or
// at `first`, the end of the protected prefix).
std::size_t segment_start(const std::string& text, std::size_t at, std::size_t first) {
  if (at <= first) return at;
  const std::size_t slash = text.rfind('/', at - 1);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return start < first ? first : start;
}

}  // namespace

void normalize_folder(std::string& folder) {
  if (folder.empty()) return;
  if (folder.front() == '.') folder = platform::current_folder() + "/" + folder;
  to_lower(folder, std::locale());
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  if (folder.back() != '/') folder += '/';

  const std::size_t first = folder.size() > 2 && folder[0] != '/' && folder[1] == ':' ? 2 : 0;
  std::size_t from = first;
  for (std::size_t at = folder.find("/..", from); at != std::string::npos; at = folder.find("/..", from)) {
    const std::size_t after = at + 3;
    if (after < folder.size() && folder[after] != '/') {
      from = at + 1;
      continue;
    }
    const std::size_t start = segment_start(folder, at, first);
    const std::string segment = folder.substr(start, at - start);
    if (segment == ".." || segment == ".") {
      // A climb that cannot be undone, or the current folder's own ".".
      from = at + 1;
      continue;
    }
    if (segment.empty()) {
      // Nothing to climb out of (the root, or the prefix): the ".." alone goes.
      folder.erase(at, 3);
    } else {
      folder.erase(start, after + 1 - start);
    }
    from = start == 0 ? 0 : start - 1;
  }
  if (folder.empty()) folder = "./";
}

void set_data_path(const std::string& folder) {
  std::string normalized = folder;
  normalize_folder(normalized);
  data_folder() = normalized;
}

std::string data_path(const std::string& relative) { return data_folder() + relative; }

}  // namespace nurax::ob
