// What the readers of the levels folder share: typed values of a flattened
// level file, the graphics settings folder, and the rule that keeps every
// path named by a level file inside its root folder.
#pragma once

#include <string>

#include "config/xml_value_map.h"
#include "foundation/files/contained_path.h"

namespace nurax::ob::core {

// The value at key converted to T, or the default when the key is missing.
// A present text that does not convert raises the conversion error of
// ConfigAttribute ("Cannot convert value to Int" and so on).
template <class T>
T level_value(const lark::XmlValueMap& map, const std::string& key, T default_value) {
  const lark::ConfigAttribute* value = map.find(key.c_str());
  return value ? static_cast<T>(*value) : default_value;
}

// Empties the map and loads the XML file at path; false when it cannot be
// loaded. A folder never loads: an absent file name in a level file leaves
// just the folder, and that must read as a missing file.
bool load_level_file(lark::XmlValueMap& map, const std::string& path);

// A file (not a folder) is at path, in the data folder or the archive.
bool level_file_exists(const std::string& path);
// Why a level file that did not load failed: "is missing" or "cannot be
// read as XML" (it is there, but damaged or unreadable).
std::string level_file_fault(const std::string& path);

// The configured folder of the graphics settings and frame files
// ("levels/@sublevels_graphics_settings_dir").
std::string sublevels_graphics_settings_dir();

// True when a path taken from a level file stays inside whatever folder it
// is resolved under: not absolute (no leading separator, no drive) and with
// no ".." component ('/' and '\' both separate). The empty text is relative.
using ::nurax::is_contained_path;

// out = folder + "/" + relative (no "/" after an empty folder or one that
// ends with a separator), built in every case so that errors can name it;
// answers is_contained_path(relative).
bool resolve_level_path(const std::string& folder, const std::string& relative, std::string& out);

}  // namespace nurax::ob::core
