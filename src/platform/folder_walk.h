// A walk of everything below a folder that never goes through a link and
// takes an entry's kind from the folder listing where the file system gives
// it there: a file costs no call of its own, which keeps a walk of a large
// save set cheap.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace nurax::platform {

// An entry of a folder that is not a folder: `folder` is the open folder
// that holds it (for fstatat and unlinkat), `kind` its type as the listing
// tells it (DT_LNK, DT_REG, ...; a listing that tells nothing is asked once
// with lstat).
struct WalkedEntry {
  int folder;
  const std::string& folder_path;
  const char* name;
  unsigned char kind;

  [[nodiscard]] std::string path() const { return folder_path + "/" + name; }
};

class FolderVisitor {
 public:
  // A folder below, opened without following a link, and its status: true
  // to walk into it.
  virtual bool enter(const std::string& path, const struct stat& st) = 0;
  // Every other entry.
  virtual void visit(const WalkedEntry& entry) = 0;

 protected:
  ~FolderVisitor() = default;
};

// Walks the open folder (its path `path`, without a trailing '/') and the
// folders below it; closes it. The count of entries listed.
long long walk_below(int folder, const std::string& path, FolderVisitor& visitor);

}  // namespace nurax::platform
