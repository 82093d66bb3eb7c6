// The parts of a file path that controls and the skin take apart: the file
// name, the folder and the name without its extension. '\' and '/' both
// separate; the extension starts at the name's last '.'.
#pragma once

#include <string>

namespace nurax::lark {

// After the last separator; the whole path without one.
std::string get_file_name(const std::string& path);
// Up to and with the last separator; empty without one.
std::string get_directory(const std::string& path);
// The file name without its extension; the whole name when it has no '.'.
std::string get_file_stem(const std::string& path);

}  // namespace nurax::lark
