// The framework's path texts: folder and file name of a path, resolving a
// relative path against a folder, the current folder. '\' and '/' both
// separate components.
#pragma once

#include <string>

namespace Lark {

// The text before the last separator (with it when asked); empty without one.
std::string GetFileDir(const std::string& path, bool with_separator = false);
// The text after the last separator (the whole path without one); without
// the extension it stops before the name's last '.'.
std::string GetFileName(const std::string& path, bool without_extension = false);
// The path without one final separator.
std::string RemoveTrailingSlash(const std::string& path);

// The current folder; empty when it cannot be read.
std::string GetCurDir();
// relative resolved against folder: leading "." and ".." components are
// taken into the folder, up to the first other component. A path with a
// drive is kept as it is; one starting with a separator keeps only the
// folder's drive. The separator is '\' when either text holds one, else
// '/', and the result uses it throughout.
std::string ResolvePath(const std::string& relative, const std::string& folder);
// ResolvePath against the current folder.
std::string GetFullPath(const std::string& relative);

}  // namespace Lark
