// Paths: the executable's, special and temporary folders, splitting and joining.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/files/path_buf.h"

namespace nurax {

// Special folder ids, numbered as the original's shell numbered them.
enum SpecialFolderId : int {
  folder_app_data = 26,         // per-user application data
  folder_local_app_data = 28,   // per-user, this machine only
  folder_common_app_data = 35,  // machine-wide application data
};

// Each fills the buffer and returns its length; 0 (and an empty buffer) when
// the folder is unknown or does not fit.
std::size_t module_file_name(PathBuf& out);
std::size_t special_folder(PathBuf& out, int folder_id);
std::size_t app_data_folder(PathBuf& out);
std::size_t current_folder(PathBuf& out);
// Ends with a separator.
std::size_t temp_folder(PathBuf& out);

// The executable's file name without folder and extension, followed by
// `extension`; the base name is "_nurax" when the executable is unknown.
std::string exe_path_with_extension(std::string_view extension);

// True for '\' and '/', which both end a folder's name.
inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// The position just after the last character of `range` found in `set`; 0
// when there is none.
std::size_t find_last_of(std::string_view range, std::string_view set);

// folder: everything before the last '\' or '/' (empty without one); the
// extension runs from the last '.' of the name (dot included, empty without
// one); the stem is the name without it. The parts view `path`.
void split_path(std::string_view path, std::string_view& folder, std::string_view& stem, std::string_view& extension);

// folder, a '/' when the folder is not empty and does not end with a
// separator, name, extension.
void join_path(PathBuf& out, std::string_view folder, std::string_view name, std::string_view extension);
std::string join_path(std::string_view folder, std::string_view name, std::string_view extension = {});

}  // namespace nurax
