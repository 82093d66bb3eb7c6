#include "platform/foreign_entries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "platform/secure_open.h"

namespace nurax::platform {

namespace {

class Walk {
 public:
  explicit Walk(const AccountFiles& accounts) : accounts_(accounts) {}

  // Looks at the entry, and with `below` at everything below it when it is
  // a folder. False when there is nothing to go on with: it is missing, not
  // a folder, or another user's.
  bool look(const std::string& path, bool below) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      // A link's permission bits mean nothing: only its owner may change it.
      struct stat link = st;
      link.st_mode &= S_IFMT;
      if (std::string who = other_writers(link, accounts_); !who.empty()) {
        found_.push_back({path, ForeignEntry::Kind::link, std::move(who)});
        return false;
      }
      if (::stat(path.c_str(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode)) return false;
    // A link may lead back to a folder looked at already.
    if (!seen_.insert({st.st_dev, st.st_ino}).second) return true;
    if (std::string who = other_writers(st, accounts_); !who.empty()) {
      const bool own = st.st_uid == ::geteuid() || st.st_uid == 0;
      found_.push_back({path, own ? ForeignEntry::Kind::folder : ForeignEntry::Kind::others_folder, std::move(who)});
      if (!own) return false;
    }
    if (below) look_below(path);
    return true;
  }

  std::vector<ForeignEntry> take() { return std::move(found_); }

 private:
  void look_below(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) static_cast<void>(look(folder + "/" + name, true));
  }

  const AccountFiles& accounts_;
  std::vector<ForeignEntry> found_;
  std::set<std::pair<dev_t, ino_t>> seen_;
};

}  // namespace

std::vector<ForeignEntry> entries_others_may_change(const std::string& root, const std::string& sub,
                                                    const AccountFiles& accounts) {
  Walk walk(accounts);
  if (root.empty()) return {};
  std::string path = root;
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t last = sub.find_last_not_of('/') + 1;
  std::size_t start = 0;
  while (start < last) {
    std::size_t end = sub.find('/', start);
    if (end == std::string::npos || end > last) end = last;
    if (end > start) {
      path += "/" + sub.substr(start, end - start);
      if (!walk.look(path, end == last)) break;
    }
    start = end + 1;
  }
  return walk.take();
}

}  // namespace nurax::platform
