/*
 * Lists a folder by splitting the pattern at its last slash, keeping the names that match the part
 * after it and sorting them. Each kept name is looked up once more for its attributes.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/file_system.h"

namespace nurax::platform {

namespace {

// The cast matters: tolower is undefined for negative values other than EOF, which a plain char
// may hold.
char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool name_before(const DirectoryEntry& a, const DirectoryEntry& b) {
  const int order = ::strcasecmp(a.name.c_str(), b.name.c_str());
  // Names that differ only in case are ordered by their bytes, so the result does not depend on
  // readdir's order.
  return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

bool matches_wildcard(const std::string& name, const std::string& pattern) {
  // Taken apart because the matcher below would demand a dot in the name.
  if (pattern == "*.*") return true;
  // Greedy match with one backtrack point: the last '*' seen.
  std::size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star matches nothing at first; resume marks where its run ends.
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      // Lets the last star take one more character and tries again: "a*bc" on "abxbc" fails at
      // "x", then matches from the second "b".
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> list_directory(const std::string& pattern) {
  const std::size_t slash = pattern.find_last_of("\\/");
  // The slash is kept so that a pattern in the root folder gives "/" and not an empty name.
  const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

  std::vector<DirectoryEntry> entries;
  const std::string host_folder = host_path(folder);
  DIR* dir = open_listing(host_folder);
  if (dir == nullptr) return entries;
  while (const dirent* entry = ::readdir(dir)) {
    if (!matches_wildcard(entry->d_name, wildcard)) continue;
    std::string name = entry->d_name;
    const PathStatus status = path_status(host_folder + "/" + name);
    entries.push_back({std::move(name), status.attributes});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), name_before);
  return entries;
}

}  // namespace nurax::platform
