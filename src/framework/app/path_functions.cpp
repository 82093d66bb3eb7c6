/*
 * Works on paths purely as text; only GetCurDir asks the platform for anything. The splitting
 * functions rest on nurax::find_last_of giving the position just past the last separator, or 0
 * without one. ResolvePath takes the drive off the folder, lets LeaveFolder shorten the rest for
 * leading ".." components, then joins drive, folder and what remains of the relative path.
 * GetFullPath feeds it the current folder.
 */
#include "framework/app/path_functions.h"

#include <string_view>

#include "foundation/files/path.h"
#include "platform/folders.h"

namespace Lark {

namespace {

constexpr std::string_view separators = "\\/";

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// Takes the last component off a folder that ends with a separator, keeping
// that separator; a last component ".." gets another one instead. A folder
// that is only a separator stays.
void LeaveFolder(std::string& folder, char separator) {
  // The folder must not be empty, or size() - 1 wraps; the loop in ResolvePath ensures that.
  // "a/b/" gives the body "a/b" and start 2, so "a/" is left, while "a/" itself becomes empty.
  const std::string_view body = std::string_view(folder).substr(0, folder.size() - 1);
  const std::size_t start = nurax::find_last_of(body, separators);
  if (body.substr(start) == "..") {
    folder += "..";
    folder += separator;
  } else if (!body.empty()) {
    folder.resize(start);
  }
}

}  // namespace

std::string GetFileDir(const std::string& path, bool with_separator) {
  const std::size_t after = nurax::find_last_of(path, separators);
  if (after == 0) return {};
  return path.substr(0, with_separator ? after : after - 1);
}

std::string GetFileName(const std::string& path, bool without_extension) {
  std::string name = path.substr(nurax::find_last_of(path, separators));
  if (without_extension) {
    // The folder is already cut off, so a dot in a folder name cannot be taken for the
    // extension's.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
  }
  return name;
}

std::string RemoveTrailingSlash(const std::string& path) {
  if (!path.empty() && nurax::is_separator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::string GetCurDir() { return nurax::platform::current_folder(); }

std::string ResolvePath(const std::string& relative, const std::string& folder) {
  if (HasDrive(relative)) return relative;
  const bool backslash = relative.find('\\') != std::string::npos || folder.find('\\') != std::string::npos;
  const char separator = backslash ? '\\' : '/';

  std::string drive;
  std::string dir = folder;
  if (HasDrive(dir)) {
    drive = dir.substr(0, 2);
    dir.erase(0, 2);
  }
  // An empty folder or a bare drive gets no separator, since adding one would turn it into the
  // root.
  if (!dir.empty() && !nurax::is_separator(dir.back())) dir += separator;

  std::string rest = relative;
  // "../c/d.txt" against "C:/a/b": dir starts as "/a/b/", ".." makes it "/a/", "c" makes it
  // "/a/c/" and ends the loop, and "d.txt" is appended from rest. The last component has no
  // separator after it, so it is never examined here.
  while (!dir.empty()) {
    const std::size_t end = rest.find_first_of(separators);
    if (end == std::string::npos) break;
    const std::string component = rest.substr(0, end);
    rest.erase(0, end + 1);
    if (component == "..") {
      LeaveFolder(dir, separator);
    } else if (component.empty()) {
      dir = std::string(1, separator);
      break;
    } else if (component != ".") {
      dir += component;
      dir += separator;
      break;
    }
  }

  std::string result = drive + dir + rest;
  const char other = backslash ? '/' : '\\';
  for (char& c : result) {
    if (c == other) c = separator;
  }
  return result;
}

std::string GetFullPath(const std::string& relative) { return ResolvePath(relative, GetCurDir()); }

}  // namespace Lark
