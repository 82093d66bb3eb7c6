/*
 * Loads level files, words their failures and joins the paths they name. A folder is told apart
 * from a file before a load is tried.
 */
#include "core/level_files.h"

#include "config/config_value.h"
#include "foundation/files/path.h"
#include "pak/pak_functions.h"
#include "platform/file_system.h"

namespace nurax::ob::core {

namespace {

const lark::ConfigValueReadOnly<std::string> graphics_settings_dir("levels/@sublevels_graphics_settings_dir",
                                                                   "data/levels-xml/GraphicsSettings");

}  // namespace

bool load_level_file(lark::XmlValueMap& map, const std::string& path) {
  if (platform::path_status(path).directory) {
    // The load below is not reached for a folder, so values from an earlier file have to be
    // dropped here.
    map = lark::XmlValueMap();
    return false;
  }
  return map.load(path.c_str());
}

bool level_file_exists(const std::string& path) {
  return !platform::path_status(path).directory && Lark::PakFileExists(path.c_str());
}

std::string level_file_fault(const std::string& path) {
  return level_file_exists(path) ? "cannot be read as XML" : "is missing";
}

std::string sublevels_graphics_settings_dir() { return graphics_settings_dir.value(); }

bool resolve_level_path(const std::string& folder, const std::string& relative, std::string& out) {
  out = join_path(folder, relative);
  // Only the relative part is judged, so folder itself may be absolute.
  return is_contained_path(relative);
}

}  // namespace nurax::ob::core
