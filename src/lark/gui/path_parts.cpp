/*
 * Takes a file path apart through the framework's path functions; the flags keep the folder's
 * separator and drop the extension.
 */
#include "lark/gui/path_parts.h"

#include "framework/app/path_functions.h"

namespace nurax::lark {

std::string get_file_name(const std::string& path) { return Lark::GetFileName(path); }

std::string get_directory(const std::string& path) { return Lark::GetFileDir(path, true); }

std::string get_file_stem(const std::string& path) { return Lark::GetFileName(path, true); }

}  // namespace nurax::lark
