#include "platform/foreign_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "platform/folder_walk.h"
#include "platform/folders.h"
#include "platform/passed_folder.h"
#include "platform/secure_open.h"
#include "platform/temporary_files.h"

namespace nurax::platform {

namespace {

using Kind = ForeignEntry::Kind;

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool lies_below(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
         (folder == "/" || path[folder.size()] == '/');
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder that holds a path without "." or "..", by its name.
std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// A folder handle shared by the places that reached it and the judged
// folders handed to the watch.
using Handle = std::shared_ptr<const int>;

Handle handle_of(int fd) {
  return Handle(new int(fd), [](const int* held) {
    ::close(*held);
    delete held;
  });
}

// A folder on a way is held as a place (O_PATH): one the user may only
// pass through, not list, is reached and judged all the same.
int open_at(int folder, const char* name, int flags) {
  return open_retrying(folder, name, O_PATH | O_DIRECTORY | flags);
}

// A folder the walk reached, open: by the path the player names it
// (`shown`, through the player's links on the way to the save set) and the
// path with every link followed (`real`).
struct Place {
  Handle handle;
  std::string shown;
  std::string real;
  struct stat st {};

  int fd() const { return *handle; }
  std::pair<dev_t, ino_t> identity() const { return {st.st_dev, st.st_ino}; }
};

std::optional<Place> place_of(int fd, std::string shown, std::string real) {
  if (fd < 0) return std::nullopt;
  Place place{handle_of(fd), std::move(shown), std::move(real)};
  if (::fstat(fd, &place.st) != 0 || !S_ISDIR(place.st.st_mode)) return std::nullopt;
  return place;
}

// The names of a path, in order.
std::vector<std::string> names_of(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The names of `path` below `folder`, when it lies below it.
std::optional<std::vector<std::string>> names_below(const std::string& path, const std::string& folder) {
  std::vector<std::string> names = names_of(path);
  const std::vector<std::string> above = names_of(folder);
  if (names.size() <= above.size() || !std::equal(above.begin(), above.end(), names.begin())) return std::nullopt;
  names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(above.size()));
  return names;
}

// How the folders of a way are judged. On the way to and in the save set
// (`own`): each folder as it is reached, by what others may change about
// it, and the way ends at another user's. Above a root outside the home and
// on the way to where a link leads: each folder as it is passed, with the
// entry of the way in it (a sticky folder of the user's or the superuser's
// whose entry is theirs too passes), each told once and the way going on.
struct Rules {
  bool own = false;
  // Whether the user's folders on the way are theirs to put right (not the
  // folder that holds a root outside the home).
  bool own_folders = true;
  // The player's link whose target the way leads to, and whether they may
  // remove it.
  std::string through;
  bool removable = false;
};

// Links followed on one way before it is taken for a loop, as the kernel's.
constexpr int max_hops = 40;

using Cause = ForeignEntry::Cause;

// How the last way ended where nothing was told on it: at a name that is
// not there (which the game makes, unless a link stands there), or out of
// reach (the entry that tells why).
struct Ending {
  bool missing = false;
  std::optional<ForeignEntry> unreachable;
};

class Survey final : public FolderVisitor {
 public:
  Survey(const AccountFiles& accounts, uid_t user, const std::string& home)
      : accounts_(read_once(accounts)), user_(user) {
    if (home.empty()) return;
    // The home, which is judged too: the player named it.
    home_ = place_of(open_at(AT_FDCWD, home.c_str(), 0), home, resolved_path(home));
    if (home_) static_cast<void>(judge_on_entry(*home_, Rules{true, false}));
  }

  void survey(const std::string& home, const std::string& root, const std::string& variable, const std::string& sub,
              const std::vector<std::string>& kept) {
    variable_ = variable;
    const std::string game = sub.empty() ? root : joined(root, sub);
    std::optional<Place> at;
    std::vector<std::string> names;
    Rules rules{true, true};
    if (home_ && lies_below(root, home)) {
      at = home_;
      names = names_of(root.substr(home.size()));
    } else {
      // From the root of the file system, the folders above the root judged
      // as those above where a link leads, the root as the save set's, but
      // not the user's to move.
      at = root_folder();
      if (!at) return;
      names = names_of(root);
      if (names.empty()) return;
      const std::string last = names.back();
      names.pop_back();
      const Rules above;
      for (const std::string& name : names) {
        keep(*at);
        if (!go_on(at, name, above, game)) return;
      }
      keep(*at);
      // What is not there yet the game would make, the user's own.
      struct stat entry;
      judge_passed(*at, ::fstatat(at->fd(), last.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 ? entry.st_uid : user_,
                   above);
      if (!go_on(at, last, Rules{true, false}, game)) return;
      names.clear();
    }
    for (const std::string& name : names_of(sub.empty() ? std::string() : sub)) names.push_back(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
      keep(*at);
      if (!go_on(at, names[i], rules, game)) return;
    }
    keep(*at);
    if (listed_.count(at->identity()) != 0) return;
    kept_ways_.clear();
    for (const std::string& folder : kept) {
      std::string path = without_trailing_slashes(folder);
      if (std::optional<std::vector<std::string>> way = names_below(path, game)) {
        kept_ways_.emplace_back(std::move(path), std::move(*way));
      }
    }
    plan_read_folders(*at);
    list_below(*at);
    // The walk below lists what it can; the folders the game keeps there
    // are reached as the game reaches them, whether it could list them or
    // not.
    for (const auto& [path, way] : kept_ways_) reach_kept(*at, way, path, rules);
    // Where the game keeps no folder of its own there (the configuration
    // folder holds its files alone), the game's folder itself is entered as
    // the game enters it.
    if (kept_ways_.empty()) reach_kept(*at, {}, game, rules);
  }

  bool enter(const std::string& path, const struct stat& st) override {
    if (!seen_.insert({st.st_dev, st.st_ino}).second || !judge_folder(path, st, true)) return false;
    listed_.insert({st.st_dev, st.st_ino});
    return true;
  }

  void visit(const WalkedEntry& entry) override {
    const Listing& listing = listing_of(entry.folder_path);
    if (std::any_of(listing.ways_on.begin(), listing.ways_on.end(),
                    [&entry](const std::string* next) { return *next == entry.name; })) {
      return;  // reached as the game reaches it (reach_kept)
    }
    if (entry.kind == DT_LNK) {
      visit_link(entry);
      return;
    }
    // What the game reads, and the leftovers of killed saves it removes,
    // are judged; the rest of a large save set costs no call of its own.
    const bool leftover = entry.kind == DT_REG && is_stale_temporary_name(entry.name);
    if (listing.read || leftover) judge_entry(entry, leftover);
  }

  SaveSetSurvey take() { return std::move(result_); }

 private:
  // What a folder listed below the game's folder is to the game: whether it
  // reads files there (the game's folder, the folders it keeps and those on
  // the way to them), and the names there on the way to a folder it keeps.
  struct Listing {
    std::string folder;
    bool read = false;
    std::vector<const std::string*> ways_on;
  };

  // The folders the game reads files in below the game's folder `game`, by
  // the paths the walk names them (through the player's links), each with
  // the name on from it to a folder it keeps (empty for that folder).
  void plan_read_folders(const Place& game) {
    read_folders_.assign(1, {game.shown, std::string()});
    for (const auto& [path, way] : kept_ways_) {
      std::string folder = game.shown;
      for (const std::string& name : way) {
        read_folders_.emplace_back(folder, name);
        folder = joined(folder, name);
      }
      read_folders_.emplace_back(std::move(folder), std::string());
    }
    listing_ = Listing{};
  }

  // The entries of one folder come one after the other: it is looked up
  // once.
  const Listing& listing_of(const std::string& folder) {
    if (folder == listing_.folder) return listing_;
    listing_.folder = folder;
    listing_.read = false;
    listing_.ways_on.clear();
    for (const auto& [at, next] : read_folders_) {
      if (at != folder) continue;
      listing_.read = true;
      if (!next.empty()) listing_.ways_on.push_back(&next);
    }
    return listing_;
  }

  // Lists what is below a folder of the save set not listed yet (the
  // game's folder, or one the player's link on the way to a folder the game
  // keeps leads to), named as the game names it.
  void list_below(const Place& place) {
    if (!listed_.insert(place.identity()).second) return;
    const int below = open_retrying(place.fd(), ".", O_RDONLY | O_DIRECTORY);
    if (below < 0) return;
    const Place* outer = listed_from_;
    listed_from_ = &place;
    result_.entries += walk_below(below, place.shown, *this);
    listed_from_ = outer;
  }

  // A link below the game's folder: to a folder it counts as the folder,
  // any other as a link at a file's own name.
  void visit_link(const WalkedEntry& entry) {
    struct stat st;
    if (listed_from_ == nullptr || ::fstatat(entry.folder, entry.name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(st.st_mode)) {
      return;
    }
    // The folder that holds the link, as the walk below holds it.
    Place holder{handle_of(::fcntl(entry.folder, F_DUPFD_CLOEXEC, 0)), entry.folder_path,
                 listed_from_->real + entry.folder_path.substr(listed_from_->shown.size())};
    if (*holder.handle < 0 || ::fstat(holder.fd(), &holder.st) != 0) return;
    // One in a loop of links is judged as the way to a folder, as the
    // game's folders are reached.
    struct stat led;
    const bool led_there = ::fstatat(entry.folder, entry.name, &led, 0) == 0;
    if (led_there ? !S_ISDIR(led.st_mode) : errno != ELOOP) {
      judge_file_link(holder, entry.name, st);
    } else if (std::optional<Place> target = follow(holder, entry.name, st, Rules{true, true}, 0)) {
      keep(*target);
    }
  }

  bool mine(uid_t owner) const { return owner == user_ || owner == 0; }

  std::optional<Place> root_folder() const { return place_of(open_at(AT_FDCWD, "/", 0), "/", "/"); }

  // A folder of the way to the save set or in it, held for the writes
  // under the path the game names it by. A name reached again (through a
  // link and "..") holds what the way reached last, as the kernel's walk
  // of that path does.
  void keep(const Place& place) {
    const auto [kept, first] = kept_.emplace(place.shown, result_.judged.size());
    if (first) {
      result_.judged.emplace_back(place.shown, place.handle);
    } else {
      result_.judged[kept->second] = JudgedFolder(place.shown, place.handle);
    }
  }

  // One name further on the way to the game's folders `game`. A way that
  // ends anywhere but at a name not there yet leaves them unreached; where
  // it cannot be followed and nothing else was told on it, that is told.
  std::optional<Place> step_on_way(const Place& at, const std::string& name, const Rules& rules,
                                   const std::string& game) {
    const std::size_t told = result_.foreign.size();
    ending_ = {};
    return went_on(step(at, name, rules, 0), told, game);
  }

  // One name further on the way to the game's folders `game`, which the
  // game makes where they are not there yet: in the folder reached last,
  // which must then be one the player may write to. False where the way
  // ends.
  bool go_on(std::optional<Place>& at, const std::string& name, const Rules& rules, const std::string& game) {
    std::optional<Place> next = step_on_way(*at, name, rules, game);
    if (!next && ending_.missing) judge_writable(*at);
    at = std::move(next);
    return at.has_value();
  }

  // What a step on the way to `game` reached (`next`), the way left
  // unreached and its end told where it did not go on. An end met again (on
  // the ways to two folders the game keeps) is told once.
  std::optional<Place> went_on(std::optional<Place> next, std::size_t told, const std::string& game) {
    if (next || ending_.missing) return next;
    if (std::find(result_.unreached.begin(), result_.unreached.end(), game) == result_.unreached.end()) {
      result_.unreached.push_back(game);
    }
    const auto same = [this](const ForeignEntry& entry) {
      return entry.kind == Kind::unreachable && entry.path == ending_.unreachable->path &&
             entry.cause == ending_.unreachable->cause;
    };
    if (ending_.unreachable && result_.foreign.size() == told &&
        std::none_of(result_.foreign.begin(), result_.foreign.end(), same)) {
      result_.foreign.push_back(std::move(*ending_.unreachable));
    }
    return next;
  }

  // The way from the game's folder `from` to a folder it keeps there
  // (`path`, by the names below it), judged as the way to the game's folder
  // is; that folder is then entered as the game enters it to read and
  // write, and must be one the player may write to (or, not there yet, the
  // folder it would be made in). A link of the player's on the way is held
  // where it leads, as one the walk below meets, and what it leads to is
  // listed as a plain folder on the way would be.
  void reach_kept(const Place& from, const std::vector<std::string>& names, const std::string& path,
                  const Rules& rules) {
    std::optional<Place> at = from;
    for (const std::string& name : names) {
      struct stat entry;
      const bool link = ::fstatat(at->fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
      if (!go_on(at, name, rules, path)) return;
      if (!link) continue;
      keep(*at);
      list_below(*at);
    }
    const std::size_t told = result_.foreign.size();
    ending_ = {};
    struct stat entered;
    if (::fstatat(at->fd(), ".", &entered, AT_SYMLINK_NOFOLLOW) == 0) {
      judge_writable(*at);
      return;
    }
    end_at(*at, ".", errno, rules);
    static_cast<void>(went_on(std::nullopt, told, path));
  }

  // A folder the game writes in, once: where the player may not write to
  // it (its modes, a file system mounted read-only), no save there is kept.
  void judge_writable(const Place& folder) {
    if (!writable_judged_.insert(folder.identity()).second) return;
    if (::faccessat(folder.fd(), ".", W_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EROFS)) return;
    result_.unwritable.emplace_back(folder.shown, errno);
  }

  // The way ends out of reach at the path (a link, or a folder of `owner`'s).
  void end_out_of_reach(const std::string& path, Cause cause, uid_t owner, bool may_fix, const Rules& rules,
                        int error = 0) {
    ForeignEntry entry = owned_by(path, owner);
    entry.kind = Kind::unreachable;
    entry.cause = cause;
    entry.error = error;
    entry.may_fix = may_fix;
    entry.through = rules.own ? std::string() : rules.through;
    entry.through_removable = !rules.own && rules.removable;
    ending_ = Ending{false, std::move(entry)};
  }

  // Where the folder `at` could not be read for the name in it: a name not
  // there ends the way as missing, any other error out of reach.
  void end_at(const Place& at, const std::string& name, int error, const Rules& rules) {
    if (error == ENOENT) {
      ending_ = Ending{true, std::nullopt};
    } else if (error == EACCES || error == EPERM) {
      end_out_of_reach(rules.own ? at.shown : at.real, Cause::may_not_enter, at.st.st_uid, at.st.st_uid == user_,
                       rules);
    } else {
      end_out_of_reach(joined(rules.own ? at.shown : at.real, name), Cause::failed, user_, false, rules, error);
    }
  }

  // Whether the user may rename or remove what stands in the folder: it is
  // one of the user's folders on the way to the save set or in it, and
  // theirs.
  bool may_move(const Place& holder, const Rules& rules) const {
    return rules.own_folders && holder.st.st_uid == user_;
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
  std::optional<ForeignEntry> entry_for(const std::string& path, const struct stat& st, bool may_move) const {
    const std::string also = writers_beside_owner(st, accounts_);
    if (mine(st.st_uid) && also.empty()) return std::nullopt;
    ForeignEntry entry = owned_by(path, st.st_uid);
    entry.also = also;
    if (!mine(st.st_uid)) {
      entry.kind = Kind::others_folder;
      entry.who += entry.also.empty() ? "" : ", and " + entry.also;
      entry.may_fix = may_move;
      return entry;
    }
    entry.kind = Kind::folder;
    entry.who = entry.also;
    entry.may_fix = st.st_uid == user_;
    return entry;
  }

  // False for another user's folder, which is not gone into.
  bool judge_folder(const std::string& path, const struct stat& st, bool may_move) {
    if (std::optional<ForeignEntry> entry = entry_for(path, st, may_move)) {
      result_.foreign.push_back(std::move(*entry));
    }
    return mine(st.st_uid);
  }

  // A folder of the save set's way, judged once as it is reached; false
  // where the way ends.
  bool judge_on_entry(const Place& place, const Rules& rules, const Place* holder = nullptr) {
    if (!seen_.insert(place.identity()).second) return mine(place.st.st_uid);
    return judge_folder(place.shown, place.st, holder != nullptr && may_move(*holder, rules));
  }

  // A folder passed on the way to where a link leads, or above a root
  // outside the home, with the owner of the way's entry in it. The folders
  // above the home are not the game's to judge; each other folder is told
  // once.
  void judge_passed(const Place& folder, uid_t below, const Rules& rules) {
    if (seen_.count(folder.identity()) != 0 || (home_ && lies_below(home_->real, folder.real))) return;
    if (passes_on_way(folder.st, below, user_, accounts_)) return;
    // What is left depends on the folder alone: judged once.
    if (!passed_.insert(folder.identity()).second) return;
    std::optional<ForeignEntry> entry = entry_for(folder.real, folder.st, false);
    if (!entry) return;
    entry->through = rules.through;
    entry->through_removable = rules.removable;
    result_.foreign.push_back(std::move(*entry));
  }

  // One name further from `at`, never through a link as such: a link is
  // judged hop by hop (follow). The folder reached, or none where the way
  // ends: missing, not a folder, another user's on the save set's way, a
  // link of another user's.
  std::optional<Place> step(const Place& at, const std::string& name, const Rules& rules, int hops) {
    if (name == ".") return at;
    if (name == "..") {
      // The folder that holds this one, named as the path names it (the
      // game's paths are taken without "..", name by name), reached as
      // the kernel reaches it.
      std::optional<Place> up = place_of(open_at(at.fd(), "..", O_NOFOLLOW), parent_of(at.shown), parent_of(at.real));
      if (!up) end_at(at, name, errno, rules);
      return up;
    }
    struct stat entry;
    const bool there = ::fstatat(at.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    // A folder the game is to make will be the user's.
    if (!rules.own) judge_passed(at, there ? entry.st_uid : user_, rules);
    if (!there) {
      end_at(at, name, error, rules);
      return std::nullopt;
    }
    if (S_ISLNK(entry.st_mode)) return follow(at, name.c_str(), entry, rules, hops);
    const std::string shown = joined(at.shown, name);
    if (!S_ISDIR(entry.st_mode)) {
      end_out_of_reach(rules.own ? shown : joined(at.real, name), Cause::not_a_folder, entry.st_uid,
                       rules.own && may_move(at, rules), rules);
      return std::nullopt;
    }
    std::optional<Place> next = place_of(open_at(at.fd(), name.c_str(), O_NOFOLLOW), shown, joined(at.real, name));
    if (!next) end_at(at, name, errno, rules);
    if (!next || !rules.own) return next;
    if (!judge_on_entry(*next, rules, &at)) return std::nullopt;
    return next;
  }

  // An entry where the game reads or removes files: another user's file,
  // whatever its name or count of links, is never the player's, and what is
  // not a file at all (a named pipe, a socket, a device) is never opened;
  // each is told with what puts it right. A leftover of a killed save of
  // the player's is kept to be removed.
  void judge_entry(const WalkedEntry& entry, bool leftover) {
    struct stat st;
    if (::fstatat(entry.folder, entry.name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) ||
        S_ISLNK(st.st_mode)) {
      return;
    }
    if (S_ISREG(st.st_mode) && mine(st.st_uid)) {
      if (leftover) result_.stale_temporary_files.push_back(entry.path());
      return;
    }
    ForeignEntry told = owned_by(entry.path(), st.st_uid);
    told.kind = S_ISREG(st.st_mode) ? Kind::others_file : Kind::not_a_file;
    told.type = st.st_mode & S_IFMT;
    told.yours = st.st_uid == user_;
    told.unread = told.path;
    struct stat folder;
    told.may_fix = ::fstat(entry.folder, &folder) == 0 && folder.st_uid == user_;
    result_.foreign.push_back(std::move(told));
  }

  // The file a way leads to: the folder that holds it, its name there and
  // its status.
  struct LedFile {
    Place folder;
    std::string name;
    struct stat st;
  };

  // The user's link at a file's own name below the game's folders. Kept,
  // read and saved as the file it leads to (the link stays), where that is
  // a file of the user's in a folder nobody else may change; else told: a
  // link of another user's, a folder on the way others may change, another
  // user's file, or a way that leads to no file.
  void judge_file_link(const Place& holder, const char* name, const struct stat& link) {
    const std::size_t told = result_.foreign.size();
    const Rules rules{true, true};
    const std::optional<LedFile> file = lead_to_file(holder, name, link, rules, 0);
    const std::string path = joined(holder.shown, name);
    const bool removable = may_move(holder, rules);
    if (file && result_.foreign.size() == told && mine(file->st.st_uid)) {
      result_.judged.emplace_back(path, file->folder.handle, file->name);
      return;
    }
    if (file && !mine(file->st.st_uid)) {
      ForeignEntry entry = owned_by(joined(file->folder.real, file->name), file->st.st_uid);
      entry.kind = Kind::others_file;
      entry.through = path;
      entry.through_removable = removable;
      result_.foreign.push_back(std::move(entry));
    } else if (!file && result_.foreign.size() == told) {
      if (!ending_.unreachable) end_out_of_reach(path, Cause::not_a_file, link.st_uid, removable, rules);
      result_.foreign.push_back(std::move(*ending_.unreachable));
    }
    // The game reads nothing at the link's name.
    for (std::size_t i = told; i < result_.foreign.size(); ++i) result_.foreign[i].unread = path;
  }

  // Where the user's link at the name in `holder` leads, judged hop by hop
  // as a link to a folder is: the folders on the way judged as passed, a
  // link met at the last name followed in turn. None where the way ends at
  // no file (told, or ending_ says how).
  std::optional<LedFile> lead_to_file(const Place& holder, const char* name, const struct stat& link,
                                      const Rules& rules, int hops) {
    const std::optional<Hop> hop = hop_of(holder, name, link, rules, hops);
    if (!hop) return std::nullopt;
    ending_ = {};
    const std::size_t slash = hop->text.rfind('/');
    if (slash + 1 == hop->text.size()) return std::nullopt;  // a folder's name
    following_.push_back({link.st_dev, link.st_ino});
    const std::optional<Place> folder =
        slash == std::string::npos ? Place{holder.handle, holder.real, holder.real, holder.st}
                                   : lead(holder, slash == 0 ? "/" : hop->text.substr(0, slash), hop->passed, hops + 1);
    std::optional<LedFile> file;
    if (folder) file = file_at(*folder, hop->text.substr(slash + 1), hop->passed, hops + 1);
    following_.pop_back();
    return file;
  }

  // The file at the name in the folder a link's way reached.
  std::optional<LedFile> file_at(const Place& folder, const std::string& name, const Rules& rules, int hops) {
    if (name == "." || name == "..") return std::nullopt;
    struct stat st;
    const bool there = ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    judge_passed(folder, there ? st.st_uid : user_, rules);
    if (!there) {
      end_at(folder, name, error, rules);
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) return lead_to_file(folder, name.c_str(), st, rules, hops);
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return LedFile{folder, name, st};
  }

  // One link on a way, not yet followed: its path as told, its text, and
  // how the way on from it is judged.
  struct Hop {
    std::string path;
    std::string text;
    bool removable = false;  // the user may remove the link
    Rules passed;
  };

  // The link at the name in `holder`: another user's is told and ends the
  // way, and so does the user's own that closes a loop, is one hop too
  // many or cannot be read.
  std::optional<Hop> hop_of(const Place& holder, const char* name, const struct stat& link, const Rules& rules,
                            int hops) {
    const std::string path = joined(rules.own ? holder.shown : holder.real, name);
    // A link's permission bits mean nothing: only its owner may change it.
    if (!mine(link.st_uid)) {
      ForeignEntry entry = owned_by(path, link.st_uid);
      entry.kind = Kind::link;
      entry.may_fix = rules.own && may_move(holder, rules);
      entry.through = rules.own ? std::string() : rules.through;
      entry.through_removable = !rules.own && rules.removable;
      result_.foreign.push_back(std::move(entry));
      return std::nullopt;
    }
    const bool removable = rules.own && may_move(holder, rules);
    const std::pair<dev_t, ino_t> identity{link.st_dev, link.st_ino};
    if (std::find(following_.begin(), following_.end(), identity) != following_.end()) {
      if (!rules.own && !rules.through.empty() && identity == following_.front()) {
        // Round to the player's link the way began with: told as that link.
        end_out_of_reach(rules.through, Cause::link_loop, link.st_uid, rules.removable, Rules{});
      } else {
        end_out_of_reach(path, Cause::link_loop, link.st_uid, removable, rules);
      }
      return std::nullopt;
    }
    if (hops >= max_hops) {
      end_out_of_reach(path, Cause::too_many_links, link.st_uid, removable, rules);
      return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = ::readlinkat(holder.fd(), name, text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
      end_out_of_reach(path, Cause::failed, link.st_uid, false, rules, length < 0 ? errno : EIO);
      return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    Rules passed;
    passed.through = rules.own ? path : rules.through;
    passed.removable = rules.own ? removable : rules.removable;
    return Hop{path, std::move(text), removable, std::move(passed)};
  }

  // A link of the save set's met again (by the walk below the game's
  // folder and on the way to a folder it keeps there) ends as it did the
  // first time, and what it is is told once.
  std::optional<Place> follow(const Place& holder, const char* name, const struct stat& link, const Rules& rules,
                              int hops) {
    if (!rules.own) return follow_link(holder, name, link, rules, hops);
    LeadKey key{link.st_dev, link.st_ino, joined(holder.shown, name)};
    if (const auto known = followed_.find(key); known != followed_.end()) {
      ending_ = known->second.second;
      return known->second.first;
    }
    std::optional<Place> target = follow_link(holder, name, link, rules, hops);
    followed_.emplace(std::move(key), std::pair(target, target ? Ending{} : ending_));
    return target;
  }

  // A link met on a way: another user's is told and ends the way; the
  // user's own is judged hop by hop: the folder that holds it (judged as
  // the way's), then where it leads, walked from that folder or from the
  // root of the file system as any other way, each folder on it judged as
  // passed. On the save set's way the user's link counts as the folder it
  // leads to.
  std::optional<Place> follow_link(const Place& holder, const char* name, const struct stat& link, const Rules& rules,
                                   int hops) {
    const std::optional<Hop> hop = hop_of(holder, name, link, rules, hops);
    if (!hop) return std::nullopt;
    const std::string& path = hop->path;
    const bool removable = hop->removable;
    const Rules& passed = hop->passed;
    following_.push_back({link.st_dev, link.st_ino});
    std::optional<Place> target = lead(holder, hop->text, passed, hops + 1);
    following_.pop_back();
    if (!target) {
      if (ending_.missing) end_out_of_reach(path, Cause::leads_nowhere, link.st_uid, removable, rules);
      return std::nullopt;
    }
    // On a root's way, named as the game names it: through the link.
    if (!rules.own) return Place{target->handle, joined(holder.shown, name), target->real, target->st};
    result_.own_links.push_back(path);
    if (std::optional<ForeignEntry> entry = entry_for(path, target->st, false)) {
      entry->kind = Kind::own_link;
      entry->may_fix = passed.removable;
      result_.foreign.push_back(std::move(*entry));
    }
    if (!mine(target->st.st_uid)) return std::nullopt;
    seen_.insert(target->identity());
    // Named as the player names it: through the link.
    return Place{target->handle, path, target->real, target->st};
  }

  // Where the link text leads from the folder that holds the link. What is
  // left of a text from a folder is walked once however many links lead
  // that way: links to one place from many folders meet after a few names.
  std::optional<Place> lead(const Place& holder, const std::string& text, const Rules& rules, int hops) {
    ending_ = {};
    // Told by the paths with links followed.
    std::optional<Place> at =
        text.front() == '/' ? root_folder() : Place{holder.handle, holder.real, holder.real, holder.st};
    std::vector<LeadKey> walked;
    for (std::size_t start = 0; at;) {
      start = text.find_first_not_of('/', start);
      if (start == std::string::npos) break;
      LeadKey key{at->st.st_dev, at->st.st_ino, text.substr(start)};
      if (const auto known = led_.find(key); known != led_.end()) {
        at = known->second.first;
        if (!at) ending_ = known->second.second;
        break;
      }
      walked.push_back(std::move(key));
      const std::size_t end = std::min(text.find('/', start), text.size());
      at = step(*at, text.substr(start, end - start), rules, hops);
      start = end;
    }
    // Where a way ends out of reach hangs on the links followed to it (a
    // loop closes at the first one met again, the hops are counted from
    // the first): that is walked again each time.
    if (at || !ending_.unreachable) {
      for (LeadKey& key : walked) led_.emplace(std::move(key), std::pair(at, at ? Ending{} : ending_));
    }
    return at;
  }

  const AccountFiles accounts_;
  const uid_t user_;
  std::optional<Place> home_;
  std::string variable_;
  SaveSetSurvey result_;
  // The folder whose entries are being listed below, and those listed.
  const Place* listed_from_ = nullptr;
  std::set<std::pair<dev_t, ino_t>> listed_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  std::set<std::pair<dev_t, ino_t>> writable_judged_;
  std::set<std::pair<dev_t, ino_t>> passed_;
  // A folder and what is left of a link's text from it.
  using LeadKey = std::tuple<dev_t, ino_t, std::string>;
  std::map<LeadKey, std::pair<std::optional<Place>, Ending>> led_;
  // The folders the game keeps below the game's folder being walked: each
  // path, and its names below that folder.
  std::vector<std::pair<std::string, std::vector<std::string>>> kept_ways_;
  // The folders the game reads files in there (plan_read_folders), and what
  // the folder being listed is.
  std::vector<std::pair<std::string, std::string>> read_folders_;
  Listing listing_;
  // The save set's links followed, each by its identity and the path that
  // names it: where it led, or how its way ended.
  std::map<LeadKey, std::pair<std::optional<Place>, Ending>> followed_;
  // Where each path kept lies in result_.judged.
  std::map<std::string, std::size_t> kept_;
  // How the last way ended, and the links being followed on it.
  Ending ending_;
  std::vector<std::pair<dev_t, ino_t>> following_;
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

// Where the way to the game's folders ends out of reach, in plain words,
// and what puts it right.
std::string unreachable_text(const ForeignEntry& entry) {
  const std::string path = shell_quoted(entry.path);
  const std::string on_the_way = entry.through.empty()
                                     ? std::string()
                                     : ", on the way to where your link " + shell_quoted(entry.through) + " leads,";
  const std::string link = "The link " + path + on_the_way;
  const std::string remove = "to put it right, remove the link: rm " + path + ".";
  switch (entry.cause) {
    case ForeignEntry::Cause::too_many_links:
      return link + " leads through too many links (more than " + std::to_string(max_hops) + "); " +
             (entry.may_fix ? remove : own_folder_advice(entry));
    case ForeignEntry::Cause::link_loop:
      return link + " leads round in a loop of links; " + (entry.may_fix ? remove : own_folder_advice(entry));
    case ForeignEntry::Cause::leads_nowhere:
      return link + " leads to nothing; " +
             (entry.may_fix ? "to put it right, make the folder it leads to, or remove the link: rm " + path + "."
                            : own_folder_advice(entry));
    case ForeignEntry::Cause::may_not_enter:
      if (entry.may_fix) {
        return "The folder " + path + on_the_way + " is one you may not enter; to put it right: chmod u+rwx " + path +
               ".";
      }
      return "The folder " + path + on_the_way + " is " +
             (entry.owner == 0 ? std::string("the superuser's") : "user " + entry.owner_name + "'s") +
             " and you may not enter it; " + own_folder_advice(entry);
    case ForeignEntry::Cause::not_a_folder:
      return "What stands at " + path + on_the_way + " is not a folder, where the game keeps one; " +
             (entry.may_fix ? "to put it right, move it out of the way: mv " + path + " " +
                                  shell_quoted(entry.path + ".old") + "."
                            : own_folder_advice(entry));
    case ForeignEntry::Cause::not_a_file:
      return link + " leads to no file; " + (entry.may_fix ? remove : own_folder_advice(entry));
    case ForeignEntry::Cause::failed:
    case ForeignEntry::Cause::none:
      break;
  }
  return "The folder " + path + on_the_way + " cannot be reached (" + std::strerror(entry.error) + "); " +
         own_folder_advice(entry);
}

// Another user's file in the save set, or where the player's link there
// leads, and what puts it right.
std::string others_file_text(const ForeignEntry& entry) {
  const std::string path = shell_quoted(entry.path);
  const std::string whose = " is user " + entry.owner_name + "'s; ";
  if (!entry.through.empty()) {
    const std::string link = shell_quoted(entry.through);
    return "The file " + path + ", where your link " + link + " leads," + whose +
           (entry.through_removable ? "to put it right, remove the link: rm " + link + "." : own_folder_advice(entry));
  }
  if (!entry.may_fix) return "The file " + path + whose + own_folder_advice(entry);
  return "The file " + path + whose + "to put it right, move it out of the way: mv " + path + " " +
         shell_quoted(entry.path + ".not-mine") + ".";
}

// A named pipe, socket or device where the game reads its files, and what
// puts it right.
std::string not_a_file_text(const ForeignEntry& entry) {
  const std::string path = shell_quoted(entry.path);
  const char* what = S_ISFIFO(entry.type) ? "a named pipe" : S_ISSOCK(entry.type) ? "a socket" : "a device";
  const std::string whose = entry.yours        ? "yours"
                            : entry.owner == 0 ? "the superuser's"
                                               : "user " + entry.owner_name + "'s";
  const std::string told = "What stands at " + path + " is " + what + " of " + whose + ", not a file; ";
  if (!entry.may_fix) return told + own_folder_advice(entry);
  return told + "to put it right, move it out of the way: mv " + path + " " + shell_quoted(entry.path + ".old") + ".";
}

}  // namespace

SaveSetFolders game_save_set_folders(const std::string& home, std::vector<std::string> kept) {
  SaveSetFolders folders{
      home, {{user_data_root(), "XDG_DATA_HOME"}, {user_config_root(), "XDG_CONFIG_HOME"}}, product_sub_folder};
  folders.kept = std::move(kept);
  return folders;
}

SaveSetSurvey survey_save_set(const SaveSetFolders& folders, const AccountFiles& accounts) {
  const std::string home = without_trailing_slashes(folders.home);
  Survey survey(accounts, folders.user, home);
  for (const SaveSetRoot& root : folders.roots) {
    if (!root.path.empty()) {
      survey.survey(home, without_trailing_slashes(root.path), root.variable, folders.sub, folders.kept);
    }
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
    case Kind::unreachable:
      return unreachable_text(entry);
    case Kind::others_file:
      return others_file_text(entry);
    case Kind::not_a_file:
      return not_a_file_text(entry);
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
