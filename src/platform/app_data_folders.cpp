#include "platform/app_data_folders.h"

#include "platform/folders.h"

namespace Lark {

namespace {

// Asked afresh each time: the roots follow the environment, and an unknown
// root gives an empty folder that a later call may find.
std::string product_folder(const std::string& root) {
  if (root.empty()) return {};
  std::string folder = root;
  if (folder.back() != '/') folder += '/';
  return folder + nurax::platform::product_sub_folder + "/";
}

}  // namespace

std::string GetAppDataFolder() { return product_folder(nurax::platform::user_data_root()); }

std::string GetCommonAppDataFolder() { return product_folder(nurax::platform::common_data_root()); }

}  // namespace Lark
