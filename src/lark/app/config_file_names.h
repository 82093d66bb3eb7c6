// The names of the application's two configuration files: the shipped one
// beside the executable (also the second place to read the user's from) and
// the user's own in the product folder.
#pragma once

#include <string>

namespace nurax::lark {

// Used when the executable's folder is unknown, relative to the current one.
inline constexpr const char* config_name_without_executable = "_nurax.cfg.xml";

// executable_folder ends with '/' or is empty (unknown).
std::string application_config_file(const std::string& executable_folder, const std::string& config_name);
std::string user_config_fallback_file(const std::string& executable_folder, const std::string& config_name);
// Relative to the product folder: "config/" + name + "_user.cfg.xml", the
// name being config_name, else the executable's stem, else "config".
std::string user_config_relative_file(const std::string& config_name, const std::string& executable_stem);

}  // namespace nurax::lark
