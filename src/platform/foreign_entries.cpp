#include "platform/foreign_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "platform/folder_walk.h"
#include "platform/secure_open.h"
#include "platform/temporary_files.h"

namespace nurax::platform {

namespace {

using Kind = ForeignEntry::Kind;

bool mine(uid_t owner) { return owner == ::geteuid() || owner == 0; }

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folders from the one below home (when the root lies in it) down to
// the root, then those of `sub` below the root.
std::vector<std::string> chain_of(const std::string& home, const std::string& root, const std::string& sub) {
  std::vector<std::string> chain;
  const auto add_parts = [&chain](std::string path, const std::string& rest) {
    std::size_t start = 0;
    while (start < rest.size()) {
      std::size_t end = rest.find('/', start);
      if (end == std::string::npos) end = rest.size();
      if (end > start) chain.push_back(path += "/" + rest.substr(start, end - start));
      start = end + 1;
    }
  };
  if (!home.empty() && root.size() > home.size() + 1 && root.compare(0, home.size(), home) == 0 &&
      root[home.size()] == '/') {
    add_parts(home, root.substr(home.size() + 1));
  } else {
    chain.push_back(root);
  }
  add_parts(root, sub);
  return chain;
}

class Survey final : public FolderVisitor {
 public:
  explicit Survey(const AccountFiles& accounts) : accounts_(accounts) {}

  void survey(const std::string& home, const std::string& root, const std::string& sub) {
    const std::vector<std::string> chain = chain_of(home, root, sub);
    for (const std::string& path : chain) {
      if (!look_at(path)) return;
    }
    const int folder = ::open(chain.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    struct stat st;
    if (::fstat(folder, &st) != 0 || !walked_.insert({st.st_dev, st.st_ino}).second) {
      ::close(folder);
      return;
    }
    result_.entries += walk_below(folder, chain.back(), *this);
  }

  bool enter(const std::string& path, const struct stat& st) override {
    return seen_.insert({st.st_dev, st.st_ino}).second && judge_folder(path, st);
  }

  void visit(const WalkedEntry& entry) override {
    if (entry.kind == DT_LNK) {
      struct stat st;
      if (::fstatat(entry.folder, entry.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        static_cast<void>(judge_link(entry.folder, entry.name, entry.path(), st));
      }
    } else if (entry.kind == DT_REG && is_stale_temporary_name(entry.name)) {
      result_.stale_temporary_files.push_back(entry.path());
    }
  }

  SaveSetSurvey take() { return std::move(result_); }

 private:
  // One folder of the way to the save set, judged once however many ways
  // lead through it: false when the way ends there (missing, not a folder,
  // another user's).
  bool look_at(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!seen_.insert({st.st_dev, st.st_ino}).second) {
      return mine(st.st_uid) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && mine(st.st_uid);
    }
    if (S_ISLNK(st.st_mode)) return judge_link(AT_FDCWD, path.c_str(), path, st);
    return S_ISDIR(st.st_mode) && judge_folder(path, st);
  }

  // False for another user's folder, which is not gone into.
  bool judge_folder(const std::string& path, const struct stat& st) {
    std::string who = other_writers(st, accounts_);
    if (who.empty()) return true;
    const bool own = mine(st.st_uid);
    result_.foreign.push_back({path, own ? Kind::folder : Kind::others_folder, std::move(who)});
    return own;
  }

  // A link is judged as a link: another user's as theirs, the user's own by
  // the folder it leads to itself, whatever lies below that. True when it
  // leads to a folder of the user's (or the superuser's).
  bool judge_link(int at, const char* name, const std::string& path, const struct stat& link) {
    // A link's permission bits mean nothing: only its owner may change it.
    struct stat owner = link;
    owner.st_mode &= S_IFMT;
    if (std::string who = other_writers(owner, accounts_); !who.empty()) {
      result_.foreign.push_back({path, Kind::link, std::move(who)});
      return false;
    }
    struct stat target;
    if (::fstatat(at, name, &target, 0) != 0 || !S_ISDIR(target.st_mode)) return false;
    if (std::string who = other_writers(target, accounts_); !who.empty()) {
      result_.foreign.push_back({path, Kind::own_link, std::move(who)});
    }
    return mine(target.st_uid);
  }

  const AccountFiles& accounts_;
  SaveSetSurvey result_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  std::set<std::pair<dev_t, ino_t>> walked_;
};

// A path as one word of a shell command.
std::string shell_quoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

SaveSetSurvey survey_save_set(const SaveSetFolders& folders, const AccountFiles& accounts) {
  Survey survey(accounts);
  const std::string home = without_trailing_slashes(folders.home);
  for (const std::string& root : folders.roots) {
    if (!root.empty()) survey.survey(home, without_trailing_slashes(root), folders.sub);
  }
  return survey.take();
}

std::string foreign_entry_text(const ForeignEntry& entry) {
  const std::string path = shell_quoted(entry.path);
  switch (entry.kind) {
    case Kind::folder:
      return "The folder " + path + " can be changed by " + entry.who + "; to put it right: chmod go-w " + path + ".";
    case Kind::link:
      return "The link " + path + " can be changed by " + entry.who + "; to put it right, remove the link: rm " + path +
             ".";
    case Kind::own_link:
      return "The link " + path + " leads to a folder that can be changed by " + entry.who +
             "; to put it right, remove the link: rm " + path + ".";
    case Kind::others_folder:
      break;
  }
  return "The folder " + path + " can be changed by " + entry.who + "; to put it right, move it out of the way: mv " +
         path + " " + shell_quoted(entry.path + ".not-mine") + ".";
}

}  // namespace nurax::platform
