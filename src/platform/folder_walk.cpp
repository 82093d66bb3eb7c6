#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace nurax::platform {

long long walk_below(int folder, const std::string& path, FolderVisitor& visitor) {
  DIR* dir = ::fdopendir(folder);
  if (dir == nullptr) {
    ::close(folder);
    return 0;
  }
  long long listed = 0;
  // Into the folders below once the listing is read, each opened from this
  // one, so that a link put in a folder's place is never walked through.
  std::vector<std::string> below;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    ++listed;
    unsigned char kind = entry->d_type;
    if (kind == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      kind = IFTODT(st.st_mode);
    }
    if (kind == DT_DIR) {
      below.emplace_back(name);
    } else {
      visitor.visit({::dirfd(dir), path, name, kind});
    }
  }
  const int held = ::dirfd(dir);
  for (std::string& name : below) {
    const int opened = ::openat(held, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) continue;
    name = path + "/" + name;
    struct stat st;
    if (::fstat(opened, &st) != 0 || !visitor.enter(name, st)) {
      ::close(opened);
      continue;
    }
    listed += walk_below(opened, name, visitor);
  }
  ::closedir(dir);
  return listed;
}

}  // namespace nurax::platform
