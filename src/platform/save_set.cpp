#include "platform/save_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/save_set_testing.h"
#include "platform/secure_open.h"
#include "platform/temporary_files.h"

namespace nurax::platform {

namespace {

// What stands under a folder's name: the entry itself and, for a link, the
// folder it leads to.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool link = false;
  dev_t target_device = 0;
  ino_t target_inode = 0;

  bool operator==(const Identity&) const = default;
};

// A folder of the save set and the root above it whose folders down to it
// are watched as well (moving one of them moves the save set).
struct SaveSetFolder {
  std::string folder;
  std::string root;
};

// Read without a lock, also by the crash handler at a crash.
std::atomic<bool> left{false};
std::atomic<bool> watched{false};
std::atomic<void (*)(const std::string&)> after_gate{nullptr};

// A folder's identity when it was first seen, and where it was then with
// every link followed (kept for links and the game's folders only: the
// player is told where the saves were).
struct Kept {
  Identity identity;
  std::string real;
};

struct Gate {
  std::mutex lock;  // saves run on worker threads too
  std::vector<SaveSetFolder> folders;
  std::map<std::string, Kept> seen;
  std::vector<JudgedFolder> judged;
  SaveSetMovedHandler moved = nullptr;
  SaveSetRefusedHandler refused = nullptr;
};

// Never destroyed: logs written at exit, after static objects may be gone,
// still ask it.
Gate& gate() {
  static Gate* const state = new Gate;
  return *state;
}

// The path with "." and ".." taken out, so that no spelling of it leaves or
// enters a folder unseen; no '/' at its end.
std::string normal(const std::string& path) {
  std::string kept = std::filesystem::path(path).lexically_normal().string();
  while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
  return kept;
}

bool lies_in(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/');
}

// The save set's folders as they are named now. Under the gate's lock.
void name_folders(Gate& state) {
  state.folders.clear();
  const std::pair<std::string, std::string> named[] = {{Lark::GetAppDataFolder(), user_data_root()},
                                                       {user_config_folder(), user_config_root()}};
  for (const auto& [folder, root] : named) {
    if (folder.empty()) continue;
    SaveSetFolder kept{normal(folder), root.empty() ? std::string() : normal(root)};
    if (kept.root.empty() || !lies_in(kept.folder, kept.root)) kept.root = kept.folder;
    state.folders.push_back(std::move(kept));
  }
}

std::optional<Identity> identity_of(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  Identity identity{st.st_dev, st.st_ino, S_ISLNK(st.st_mode), st.st_dev, st.st_ino};
  if (identity.link) {
    struct stat target;
    identity.target_device = ::stat(path.c_str(), &target) == 0 ? target.st_dev : 0;
    identity.target_inode = identity.target_device != 0 ? target.st_ino : 0;
  }
  return identity;
}

// The first folder on the way from the root to the path's own folder that
// differs from when it was first seen; empty when none does. Folders seen
// for the first time are kept. Under the gate's lock.
std::string changed_on_way(Gate& state, const SaveSetFolder& where, const std::string& path) {
  std::string folder = where.root;
  for (;;) {
    const std::optional<Identity> now = identity_of(folder);
    const auto kept = state.seen.find(folder);
    if (kept != state.seen.end()) {
      if (!now || !(*now == kept->second.identity)) return folder;
    } else if (now) {
      const bool named = now->link || folder == where.folder;
      state.seen.emplace(folder, Kept{*now, named ? resolved_path(folder) : std::string()});
    } else {
      return {};  // nothing below a folder that is not there yet was seen either
    }
    const std::size_t next = path.find('/', folder.size() + 1);
    if (next == std::string::npos) return {};
    folder = path.substr(0, next);
  }
}

// Where the saves written through the folder found changed were: behind
// the player's link when it is one, else the game's folder as it was
// reached. Under the gate's lock.
std::string saves_were_through(const Gate& state, const SaveSetFolder& where, const std::string& changed) {
  const auto link = state.seen.find(changed);
  if (link != state.seen.end() && link->second.identity.link && !link->second.real.empty()) return link->second.real;
  const auto game = state.seen.find(where.folder);
  if (game != state.seen.end() && !game->second.real.empty()) return game->second.real;
  return where.folder;
}

// A folder reached for a write or a read: open, and whether this process
// closes it.
struct Reached {
  int folder = -1;
  bool owned = false;
  std::shared_ptr<const int> base;
};

// The deepest judged folder that holds `folder` (a normal path), where it
// lies in the save set's folders or on the way to them. Under the gate's
// lock.
const JudgedFolder* judged_holder(const Gate& state, const std::string& folder) {
  const bool in_save_set = std::any_of(state.folders.begin(), state.folders.end(), [&](const SaveSetFolder& where) {
    return lies_in(folder, where.folder) || lies_in(where.folder, folder);
  });
  if (!in_save_set) return nullptr;
  const JudgedFolder* deepest = nullptr;
  for (const JudgedFolder& judged : state.judged) {
    if (judged.file().empty() && lies_in(folder, judged.path()) &&
        (deepest == nullptr || judged.path().size() > deepest->path().size())) {
      deepest = &judged;
    }
  }
  return deepest;
}

// The way to a read or a write during play met the folder (a normal path)
// unfit to pass through: `who` besides the player may change it (empty: a
// link or something else stands in a folder's place). The first time, the
// save set is left alone from now on and the player told.
void refused_on_way(const std::string& folder, const std::string& who) {
  Gate& state = gate();
  SaveSetRefusedHandler tell = nullptr;
  std::string saves_were;
  {
    const std::lock_guard guard(state.lock);
    if (left) return;
    left = true;
    tell = state.refused;
    const auto where = std::find_if(state.folders.begin(), state.folders.end(), [&](const SaveSetFolder& named) {
      return lies_in(folder, named.folder) || lies_in(named.folder, folder);
    });
    saves_were = where != state.folders.end() ? saves_were_through(state, *where, folder) : folder;
  }
  if (tell != nullptr) tell(folder, who, saves_were);
}

// The folder (a normal path) reached from the deepest judged folder that
// holds it, one name at a time: never through a link, and through no
// folder of another user's. AT_FDCWD where no judged folder holds it. A
// folder met on the way that is not fit to pass (not a folder not there)
// is told (refused_on_way).
Reached reach(const std::string& folder) {
  Reached reached{AT_FDCWD};
  std::string rest;
  std::string from;
  if (watched) {
    Gate& state = gate();
    const std::lock_guard guard(state.lock);
    const JudgedFolder* judged = judged_holder(state, folder);
    if (judged == nullptr) return reached;
    reached.folder = judged->handle();
    reached.base = judged->shared_handle();
    from = judged->path();
    rest = folder.substr(from.size());
  }
  for (std::size_t at = 0; at < rest.size();) {
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    if (end > at) {
      const std::string name = rest.substr(at, end - at);
      int next;
      do {
        // As a place: a folder the user may pass through but not list is
        // reached as by its path.
        next = ::openat(reached.folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      } while (next < 0 && errno == EINTR);
      // Judged as at start: the user's own or the superuser's, and nobody
      // else's to change.
      struct stat st;
      const bool examined = next >= 0 && ::fstat(next, &st) == 0;
      const bool fit = examined && (st.st_uid == ::geteuid() || st.st_uid == 0) && writers_beside_owner(st).empty();
      const int error = next < 0 ? errno : EACCES;
      if (reached.owned) ::close(reached.folder);
      reached.owned = next >= 0;
      reached.folder = next;
      if (!fit) {
        if (next >= 0) ::close(next);
        // Another's folder, one others may change, or a link or a file in a
        // folder's place (O_NOFOLLOW with O_DIRECTORY: ENOTDIR); a folder
        // not there is none of these.
        if (examined || error == ENOTDIR) {
          refused_on_way(from + rest.substr(0, end), examined ? other_writers(st) : std::string());
        }
        errno = error;
        return Reached{};
      }
    }
    at = end + 1;
  }
  return reached;
}

// Whether the path (a normal one) lies in the save set's folders as they
// are named, once they are judged or left alone.
bool named_in_save_set(const std::string& path) {
  if (!left && !watched) return false;
  Gate& state = gate();
  const std::lock_guard guard(state.lock);
  return std::any_of(state.folders.begin(), state.folders.end(),
                     [&](const SaveSetFolder& where) { return lies_in(path, where.folder); });
}

// The file a place names in a judged folder.
struct Linked {
  int folder;
  std::string name;
  std::shared_ptr<const int> base;
};

// Where the path (a normal one) is read and written when it is the player's
// link at a file's own name judged at start, or a temporary file of that
// name's: the file the link leads to, or a temporary file of its name
// beside it.
std::optional<Linked> through_players_link(const std::string& path) {
  if (!watched) return std::nullopt;
  Gate& state = gate();
  const std::lock_guard guard(state.lock);
  const std::size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  for (const JudgedFolder& judged : state.judged) {
    if (judged.file().empty()) continue;
    if (judged.path() == path) return Linked{judged.handle(), judged.file(), judged.shared_handle()};
    const std::size_t own = judged.path().rfind('/');
    const std::string prefix = temporary_prefix(judged.path().substr(own + 1));
    if (own == slash && path.compare(0, slash, judged.path(), 0, own) == 0 &&
        name.compare(0, prefix.size(), prefix) == 0) {
      return Linked{judged.handle(), temporary_prefix(judged.file()) + name.substr(prefix.size()),
                    judged.shared_handle()};
    }
  }
  return std::nullopt;
}

}  // namespace

JudgedFolder::JudgedFolder(std::string path, int handle)
    : path_(normal(path)), handle_(new int(handle), [](const int* fd) {
        ::close(*fd);
        delete fd;
      }) {}

JudgedFolder::JudgedFolder(std::string path, std::shared_ptr<const int> handle)
    : path_(normal(path)), handle_(std::move(handle)) {}

JudgedFolder::JudgedFolder(std::string path, std::shared_ptr<const int> handle, std::string file)
    : path_(normal(path)), handle_(std::move(handle)), file_(std::move(file)) {}

SaveSetPlace::SaveSetPlace(int folder, bool owned, std::string name, std::shared_ptr<const int> base, bool in_save_set)
    : folder_(folder), owned_(owned), name_(std::move(name)), base_(std::move(base)), in_save_set_(in_save_set) {}

SaveSetPlace::~SaveSetPlace() {
  if (owned_ && folder_ >= 0) ::close(folder_);
}

SaveSetPlace save_set_place(const std::string& path) {
  const std::string target = normal(path);
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos || slash + 1 == target.size()) return {AT_FDCWD, false, path, nullptr, false};
  if (std::optional<Linked> linked = through_players_link(target)) {
    return {linked->folder, false, std::move(linked->name), std::move(linked->base), true};
  }
  Reached reached = reach(target.substr(0, slash == 0 ? 1 : slash));
  if (reached.folder == AT_FDCWD) return {AT_FDCWD, false, path, nullptr, named_in_save_set(target)};
  return {reached.folder, reached.owned, target.substr(slash + 1), std::move(reached.base), true};
}

bool players_file(const SaveSetPlace& at, const struct stat& opened) {
  return !at.in_save_set() || opened.st_uid == ::geteuid() || opened.st_uid == 0;
}

int open_save_set_folder(const std::string& path) {
  const Reached reached = reach(normal(path));
  if (reached.folder == -1) return -1;
  // Reached as a place; opened itself to be listed or flushed.
  int fd;
  do {
    fd = reached.folder == AT_FDCWD ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                    : ::openat(reached.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  const int code = errno;
  if (reached.owned) ::close(reached.folder);
  errno = code;
  return fd;
}

void leave_save_set_alone() {
  Gate& state = gate();
  const std::lock_guard guard(state.lock);
  if (!watched) name_folders(state);
  left = true;
}

bool save_set_left_alone() { return left; }

void watch_save_set_folders(SaveSetMovedHandler moved, const std::vector<std::string>& links,
                            const std::vector<JudgedFolder>& folders, SaveSetRefusedHandler refused) {
  Gate& state = gate();
  const std::lock_guard guard(state.lock);
  if (left) return;
  name_folders(state);
  state.seen.clear();
  state.judged = folders;
  state.moved = moved;
  state.refused = refused;
  // The game's folders themselves too, where they are already.
  for (const SaveSetFolder& where : state.folders) {
    static_cast<void>(changed_on_way(state, where, where.folder + "/"));
  }
  // And the player's links the judgement found, each with where it leads.
  for (const std::string& link : links) {
    const std::string path = normal(link);
    for (const SaveSetFolder& where : state.folders) {
      if (!lies_in(path, where.root)) continue;
      static_cast<void>(changed_on_way(state, where, path + "/"));
      break;
    }
  }
  watched = true;
}

void forget_save_set_folder(const std::string& path) {
  if (!watched) return;
  const std::string folder = normal(path);
  Gate& state = gate();
  const std::lock_guard guard(state.lock);
  std::erase_if(state.seen, [&](const auto& seen) { return lies_in(seen.first, folder); });
}

bool passes_over_save_set(const std::string& path) {
  if (!left && !watched) return false;
  const std::string target = normal(path);
  Gate& state = gate();
  std::string changed;
  std::string saves_were;
  SaveSetMovedHandler tell = nullptr;
  {
    const std::lock_guard guard(state.lock);
    const auto where = std::find_if(state.folders.begin(), state.folders.end(),
                                    [&](const SaveSetFolder& folder) { return lies_in(target, folder.folder); });
    if (where == state.folders.end()) {
      // Left alone, not even the folders on the way to them are made, above
      // their roots neither: those may be others' to change.
      return left && std::any_of(state.folders.begin(), state.folders.end(),
                                 [&](const SaveSetFolder& folder) { return lies_in(folder.folder, target); });
    }
    if (left) return true;
    changed = changed_on_way(state, *where, target);
    if (!changed.empty()) {
      left = true;
      tell = state.moved;
      saves_were = saves_were_through(state, *where, changed);
    }
  }
  if (changed.empty()) {
    if (void (*hook)(const std::string&) = after_gate.load()) hook(target);
    return false;
  }
  if (tell != nullptr) tell(changed, saves_were);
  return true;
}

void set_after_gate_for_test(void (*hook)(const std::string& path)) { after_gate.store(hook); }

}  // namespace nurax::platform
