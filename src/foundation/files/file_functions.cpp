/*
 * Thin wrappers over the platform's path calls, plus the folder maker that move_file runs first so
 * that its rename has somewhere to land. Failures of those calls come back as false, or as a size
 * of 0.
 */
#include "foundation/files/file_functions.h"

#include "foundation/files/path.h"
#include "platform/file_system.h"

namespace nurax {

bool delete_file(const std::string& path) { return platform::remove_file(path); }

bool move_file(const std::string& from, const std::string& to) {
  return create_directories_for(to) && platform::rename_path(from, to);
}

std::int64_t file_size(const std::string& path) {
  const platform::PathStatus status = platform::path_status(path);
  return status.exists ? static_cast<std::int64_t>(status.size) : 0;
}

bool file_exists(const std::string& path) { return platform::path_status(path).exists; }

bool create_directories_for(const std::string& path) {
  // Stops just after the last separator: 4 for "a/b/c.txt". A bare file name gives 0, which skips
  // the loop below and returns true.
  std::size_t folder_end = path.size();
  while (folder_end > 0 && !is_separator(path[folder_end - 1])) --folder_end;

  std::string built;
  std::size_t pos = 0;
  if (folder_end > 2 && is_separator(path[0]) && is_separator(path[1])) {
    // A network share: its server part is taken as it stands.
    pos = 2;
    while (pos < folder_end && !is_separator(path[pos])) ++pos;
    built = path.substr(0, pos);
  } else if (folder_end > 0 && is_separator(path[0])) {
    built = "/";
  }

  while (pos < folder_end) {
    std::size_t end = pos;
    while (end < folder_end && !is_separator(path[end])) ++end;
    const std::string component = path.substr(pos, end - pos);
    pos = end + 1;
    // Doubled separators, and the one after a share's server part, give empty components.
    if (component.empty()) continue;
    if (!built.empty() && built.back() != '/') built += '/';
    built += component;
    if (component == "." || component == "..") continue;
    // Parents come before children, and folders made before a failure stay.
    if (!platform::path_status(built).exists && !platform::make_directory(built)) return false;
  }
  return true;
}

}  // namespace nurax
