/*
 * Fetches the platform's folders into fixed-size buffers, and splits and joins paths as plain text
 * without looking at the disk. The folder getters go through fill, which turns an overlong path
 * into an empty result. split_path rests on find_last_of, whose 0 for "none" doubles as the start
 * of a bare name.
 */
#include "foundation/files/path.h"

#include "platform/folders.h"

namespace nurax {

namespace {

// Accepts up to 259 characters, which leaves room for the terminator.
std::size_t fill(PathBuf& out, const std::string& text) {
  out.clear();
  // A cut path names another file: better none at all.
  if (text.size() >= PathBuf::capacity) return 0;
  out.assign(text);
  return out.size();
}

}  // namespace

std::size_t module_file_name(PathBuf& out) { return fill(out, platform::executable_path()); }

std::size_t special_folder(PathBuf& out, int folder_id) {
  switch (folder_id) {
    case folder_app_data:
    case folder_local_app_data:
      return fill(out, platform::user_data_root());
    case folder_common_app_data:
      return fill(out, platform::common_data_root());
    default:
      return fill(out, {});
  }
}

std::size_t app_data_folder(PathBuf& out) { return special_folder(out, folder_app_data); }

std::size_t current_folder(PathBuf& out) { return fill(out, platform::current_folder()); }

std::size_t temp_folder(PathBuf& out) { return fill(out, platform::temp_folder()); }

std::string exe_path_with_extension(std::string_view extension) {
  // Kept in a local because the three views below point into it.
  const std::string exe = platform::executable_path();
  std::string_view folder, stem, ext;
  split_path(exe, folder, stem, ext);
  std::string name = stem.empty() ? std::string("_nurax") : std::string(stem);
  name += extension;
  return name;
}

std::size_t find_last_of(std::string_view range, std::string_view set) {
  const std::size_t at = range.find_last_of(set);
  return at == std::string_view::npos ? 0 : at + 1;
}

void split_path(std::string_view path, std::string_view& folder, std::string_view& stem, std::string_view& extension) {
  const std::size_t name_start = find_last_of(path, "\\/");
  folder = name_start == 0 ? std::string_view() : path.substr(0, name_start - 1);
  const std::string_view name = path.substr(name_start);
  // Searched in the name alone, so a dot in a folder's name starts no extension. ".log.ini" splits
  // into ".log" and ".ini".
  const std::size_t dot = name.find_last_of('.');
  stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string join_path(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string path(folder);
  // An empty folder gets no separator, since "/" in front would turn a relative name into one at
  // the root.
  if (!folder.empty() && !is_separator(folder.back())) path += '/';
  path += name;
  path += extension;
  return path;
}

void join_path(PathBuf& out, std::string_view folder, std::string_view name, std::string_view extension) {
  out.assign(join_path(folder, name, extension));
}

}  // namespace nurax
