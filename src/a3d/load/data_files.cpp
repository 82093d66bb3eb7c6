/*
 * Turns a folder and a name into a resolved path and tests whether a file exists there.
 */
#include "a3d/load/data_files.h"

#include <string_view>

#include "foundation/files/data_path.h"
#include "pak/pak_functions.h"

namespace nurax::lark::a3d {

std::optional<std::string> data_file_path(const std::string& folder, const std::string& name) {
  std::string_view dir = folder;
  // Drops one trailing separator, so "fx/" and "fx" name the same folder.
  if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.remove_suffix(1);
  return resolve_data_path(dir, name);
}

bool data_file_exists(const std::string& folder, const std::string& name) {
  // A name the resolver refuses counts as missing.
  const std::optional<std::string> path = data_file_path(folder, name);
  return path && Lark::PakFileExists(path->c_str());
}

}  // namespace nurax::lark::a3d
