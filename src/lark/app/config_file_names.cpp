/*
 * Composes configuration paths by plain concatenation: nothing is looked up on disk and no
 * separator is inserted after the folder.
 */
#include "lark/app/config_file_names.h"

namespace nurax::lark {

std::string application_config_file(const std::string& executable_folder, const std::string& config_name) {
  if (executable_folder.empty()) return config_name_without_executable;
  // Folder "game/" with name "demo" gives "game/config/demo.cfg.xml".
  return executable_folder + "config/" + config_name + ".cfg.xml";
}

std::string user_config_fallback_file(const std::string& executable_folder, const std::string& config_name) {
  if (executable_folder.empty()) return config_name_without_executable;
  return executable_folder + "config/" + config_name + "_user.cfg.xml";
}

std::string user_config_relative_file(const std::string& config_name, const std::string& executable_stem) {
  std::string name = config_name;
  if (name.empty()) name = executable_stem;
  // Reached with an empty name only when both arguments are empty; the result is then
  // "config/config_user.cfg.xml".
  if (name.empty()) name = "config";
  return "config/" + name + "_user.cfg.xml";
}

}  // namespace nurax::lark
