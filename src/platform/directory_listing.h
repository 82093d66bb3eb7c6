// Folder listings in the order the original's file system gave them.
#pragma once

#include <string>
#include <vector>

namespace nurax::platform {

struct DirectoryEntry {
  std::string name;
  int attributes = 0;  // FileAttribute flags (file_system.h)
};

// The entries of a folder whose names match a wildcard pattern ('*' any run,
// '?' one character, compared without regard to case; "*.*" means every
// entry, "." and ".." included), sorted by name without regard to case.
// `pattern` is the folder and the name pattern, as in "data\*.xml". Empty
// when the folder cannot be read.
std::vector<DirectoryEntry> list_directory(const std::string& pattern);

// Wildcard match of a name, without regard to case.
bool matches_wildcard(const std::string& name, const std::string& pattern);

}  // namespace nurax::platform
