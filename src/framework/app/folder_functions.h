// Folders and files on disk by path: making a folder with its parents,
// deleting a folder tree, asking whether a file or folder exists.
#pragma once

#include <string>

namespace Lark {

// Makes the folder up to each separator, then the whole path; 0 when the
// last of these was made, -1 when not (also when it already existed).
int MkDir(const std::string& path);

// Deletes the folder with everything in it. Symbolic links are removed,
// never followed: a link given as the folder is itself removed. A file, a
// missing folder, a path shorter than 2 characters and the root folder are
// left alone.
void DeleteTree(const std::string& folder);

// True when a file or folder matches; the last component may hold the
// wildcards '*' and '?'.
bool FileExists(const std::string& path);

}  // namespace Lark
