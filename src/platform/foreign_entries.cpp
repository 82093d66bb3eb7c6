#include "platform/foreign_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <utility>

#include "platform/folder_walk.h"
#include "platform/secure_open.h"
#include "platform/temporary_files.h"

namespace nurax::platform {

namespace {

using Kind = ForeignEntry::Kind;

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder that holds the path, by its name: "/" for one at the root of
// the file system, empty for the root itself and for a name without '/'.
std::string holder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || path == "/") return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool lies_below(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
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
  if (lies_below(root, home)) {
    add_parts(home, root.substr(home.size() + 1));
  } else {
    chain.push_back(root);
  }
  add_parts(root, sub);
  return chain;
}

class Survey final : public FolderVisitor {
 public:
  Survey(const AccountFiles& accounts, uid_t user, std::string home)
      : accounts_(accounts), user_(user), real_home_(home.empty() ? std::string() : resolved_path(home)) {}

  void survey(const std::string& home, const std::string& root, const std::string& variable, const std::string& sub) {
    variable_ = variable;
    // Above a root outside the home, up to the root of the file system,
    // from the first folder that is there: what is not there yet the game
    // would make, the user's own.
    if (!lies_below(root, home)) {
      struct stat st;
      const uid_t made_by = ::lstat(root.c_str(), &st) == 0 ? st.st_uid : user_;
      std::string above = holder_of(root);
      std::string real = resolved_path(above);
      for (; real.empty() && !above.empty(); real = resolved_path(above)) above = holder_of(above);
      judge_above(real, above == holder_of(root) ? made_by : user_);
    }
    const std::vector<std::string> chain = chain_of(home, root, sub);
    for (const std::string& path : chain) {
      // Of a root outside the home, the folder that holds it is not the
      // game's: what stands there is not the player's to move.
      if (!look_at(path, path != root || lies_below(root, home))) return;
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
    return seen_.insert({st.st_dev, st.st_ino}).second && judge_folder(path, st, true);
  }

  void visit(const WalkedEntry& entry) override {
    if (entry.kind == DT_LNK) {
      struct stat st;
      if (::fstatat(entry.folder, entry.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        static_cast<void>(judge_link(entry.folder, entry.name, entry.path(), st, true));
      }
    } else if (entry.kind == DT_REG && is_stale_temporary_name(entry.name)) {
      result_.stale_temporary_files.push_back(entry.path());
    }
  }

  SaveSetSurvey take() { return std::move(result_); }

 private:
  bool mine(uid_t owner) const { return owner == user_ || owner == 0; }

  // Whether the user may rename or remove what stands at the path: the
  // folder that holds it is one of the user's folders on the way to the save
  // set or in it (`own_folders`: not above a root outside the home or above
  // where a link leads), and theirs.
  bool may_move(const std::string& path, bool own_folders) const {
    struct stat st;
    const std::string parent = holder_of(path);
    return own_folders && !parent.empty() && ::stat(parent.c_str(), &st) == 0 && st.st_uid == user_;
  }

  // An entry for what stands at the path, with its owner named; `who` is
  // that owner, as another user's entry begins.
  ForeignEntry owned_by(const std::string& path, uid_t owner) const {
    ForeignEntry entry;
    entry.path = path;
    entry.owner = owner;
    entry.owner_name = user_name(owner, accounts_);
    entry.who = "user " + entry.owner_name + ", its owner";
    entry.variable = variable_;
    return entry;
  }

  // What another user may change about the folder at the path; none when
  // only the user or the superuser may.
  std::optional<ForeignEntry> entry_for(const std::string& path, const struct stat& st, bool own_folders) const {
    ForeignEntry entry = owned_by(path, st.st_uid);
    entry.also = writers_beside_owner(st, accounts_);
    if (!mine(st.st_uid)) {
      entry.kind = Kind::others_folder;
      entry.who += entry.also.empty() ? "" : ", and " + entry.also;
      entry.may_fix = may_move(path, own_folders);
      return entry;
    }
    if (entry.also.empty()) return std::nullopt;
    entry.kind = Kind::folder;
    entry.who = entry.also;
    entry.may_fix = st.st_uid == user_;
    return entry;
  }

  // One folder of the way to the save set, judged once however many ways
  // lead through it: false when the way ends there (missing, not a folder,
  // another user's).
  bool look_at(const std::string& path, bool own_folders) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!seen_.insert({st.st_dev, st.st_ino}).second) {
      return mine(st.st_uid) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && mine(st.st_uid);
    }
    if (S_ISLNK(st.st_mode)) return judge_link(AT_FDCWD, path.c_str(), path, st, own_folders);
    return S_ISDIR(st.st_mode) && judge_folder(path, st, own_folders);
  }

  // False for another user's folder, which is not gone into.
  bool judge_folder(const std::string& path, const struct stat& st, bool own_folders) {
    if (std::optional<ForeignEntry> entry = entry_for(path, st, own_folders)) {
      result_.foreign.push_back(std::move(*entry));
    }
    return mine(st.st_uid);
  }

  // A link is judged as a link: another user's as theirs, the user's own by
  // the folder it leads to itself, whatever lies below that, and by the
  // folders above that one. True when it leads to a folder of the user's
  // (or the superuser's).
  bool judge_link(int at, const char* name, const std::string& path, const struct stat& link, bool own_folders) {
    // A link's permission bits mean nothing: only its owner may change it.
    if (!mine(link.st_uid)) {
      ForeignEntry entry = owned_by(path, link.st_uid);
      entry.kind = Kind::link;
      entry.may_fix = may_move(path, own_folders);
      result_.foreign.push_back(std::move(entry));
      return false;
    }
    struct stat target;
    if (::fstatat(at, name, &target, 0) != 0 || !S_ISDIR(target.st_mode)) return false;
    result_.own_links.push_back(path);
    const bool removable = may_move(path, own_folders);
    if (std::optional<ForeignEntry> entry = entry_for(path, target, false)) {
      entry->kind = Kind::own_link;
      entry->may_fix = removable;
      result_.foreign.push_back(std::move(*entry));
    }
    const std::string real = resolved_path(path);
    if (!real.empty()) judge_above(holder_of(real), target.st_uid, path, removable);
    return mine(target.st_uid);
  }

  // The folders from `folder` (a path without links) up to the root of the
  // file system, or to the home when it lies in it, which is not judged;
  // `below` is the owner of the entry of the way in `folder`. A folder that
  // only the user or the superuser may change passes, and so does a sticky
  // one of theirs whose entry of the way is theirs too: nobody else may
  // rename or remove that entry. Each folder is told once.
  void judge_above(std::string folder, uid_t below, const std::string& through = {}, bool removable = false) {
    for (; !folder.empty() && folder != real_home_; folder = holder_of(folder)) {
      struct stat st;
      if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
      const bool kept = (st.st_mode & S_ISVTX) != 0 && mine(st.st_uid) && mine(below);
      below = st.st_uid;
      if (kept) continue;
      std::optional<ForeignEntry> entry = entry_for(folder, st, false);
      if (!entry || !told_above_.insert({st.st_dev, st.st_ino}).second) continue;
      entry->through = through;
      entry->through_removable = removable;
      result_.foreign.push_back(std::move(*entry));
    }
  }

  const AccountFiles& accounts_;
  const uid_t user_;
  const std::string real_home_;
  std::string variable_;
  SaveSetSurvey result_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  std::set<std::pair<dev_t, ino_t>> walked_;
  std::set<std::pair<dev_t, ino_t>> told_above_;
};

// A path as one word of a shell command.
std::string shell_quoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the player may do where no command of theirs puts it right.
std::string own_folder_advice(const ForeignEntry& entry) {
  if (!entry.through.empty() && entry.through_removable) {
    return "keep what your link leads to in a folder of your own instead, and remove the link: rm " +
           shell_quoted(entry.through) + ".";
  }
  if (entry.variable.empty()) return "keep the game's folders in a folder of your own instead.";
  return "keep the game's folders in a folder of your own instead: set " + entry.variable + " to one.";
}

}  // namespace

SaveSetSurvey survey_save_set(const SaveSetFolders& folders, const AccountFiles& accounts) {
  const std::string home = without_trailing_slashes(folders.home);
  Survey survey(accounts, folders.user, home);
  for (const SaveSetRoot& root : folders.roots) {
    if (!root.path.empty()) survey.survey(home, without_trailing_slashes(root.path), root.variable, folders.sub);
  }
  return survey.take();
}

std::string foreign_entry_text(const ForeignEntry& entry) {
  const std::string path = shell_quoted(entry.path);
  switch (entry.kind) {
    case Kind::link:
      if (!entry.may_fix)
        return "The link " + path + " is user " + entry.owner_name + "'s; " + own_folder_advice(entry);
      return "The link " + path + " can be changed by " + entry.who + "; to put it right, remove the link: rm " + path +
             ".";
    case Kind::own_link: {
      const std::string told = "The link " + path + " leads to a folder that can be changed by " + entry.who + "; ";
      if (!entry.may_fix) return told + own_folder_advice(entry);
      return told + "to put it right, remove the link: rm " + path + ".";
    }
    case Kind::folder:
    case Kind::others_folder:
      break;
  }
  const std::string folder =
      "The folder " + path +
      (entry.through.empty() ? std::string()
                             : ", on the way to where your link " + shell_quoted(entry.through) + " leads,");
  if (entry.may_fix && entry.kind == Kind::folder) {
    return folder + " can be changed by " + entry.who + "; to put it right: chmod go-w " + path + ".";
  }
  if (entry.may_fix) {
    return folder + " can be changed by " + entry.who + "; to put it right, move it out of the way: mv " + path + " " +
           shell_quoted(entry.path + ".not-mine") + ".";
  }
  const std::string whose = entry.owner == 0 ? "the superuser's" : "user " + entry.owner_name + "'s";
  return folder + " is " + whose + (entry.also.empty() ? std::string() : " and can be changed by " + entry.also) +
         "; " + own_folder_advice(entry);
}

}  // namespace nurax::platform
