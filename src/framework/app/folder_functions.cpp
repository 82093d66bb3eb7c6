#include "framework/app/folder_functions.h"

#include <filesystem>
#include <system_error>

#include "foundation/files/file_functions.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace Lark {

namespace {

const nurax::LogChannel folder_warning_log("folders", nurax::log_warning_flag, 0);

}  // namespace

int MkDir(const std::string& path) {
  // The folders before the last are made as needed; only the last result counts.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (nurax::is_separator(path[i])) nurax::platform::make_directory(path.substr(0, i));
  }
  return nurax::platform::make_directory(path) ? 0 : -1;
}

void DeleteTree(const std::string& folder) {
  namespace fs = std::filesystem;
  if (folder.size() < 2) return;
  const fs::path host = nurax::platform::host_path(folder);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(host, error);
  if (error || !(fs::is_directory(status) || fs::is_symlink(status))) return;
  if (fs::is_directory(status) && fs::equivalent(host, "/", error)) {
    folder_warning_log.message() << "refusing to delete the root folder '" << folder << "'";
    return;
  }
  // Relative to the save set's folders judged at start, as every removal
  // there is; a link inside the tree, or given as the folder, is removed and
  // what it leads to stays.
  if (!nurax::platform::remove_tree(host.string())) {
    folder_warning_log.message() << "cannot delete all of '" << folder << "'";
  }
}

bool FileExists(const std::string& path) {
  std::size_t name = path.size();
  while (name > 0 && !nurax::is_separator(path[name - 1])) --name;
  if (path.find_first_of("*?", name) != std::string::npos) {
    return !nurax::platform::list_directory(path).empty();
  }
  return nurax::file_exists(path);
}

}  // namespace Lark
