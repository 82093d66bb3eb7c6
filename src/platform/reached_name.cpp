#include "platform/reached_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/passed_folder.h"
#include "platform/private_group.h"
#include "platform/secure_open.h"

namespace nurax::platform {

namespace {

// Links put in place of a name before a "..", and links followed to reach
// one, as the kernel's limit.
constexpr int max_link_texts = 40;

bool is_dot_step(const std::string& name) { return name == "." || name == ".."; }

// The names of a path, in order.
std::vector<std::string> names_in(const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string path_of(const std::vector<std::string>& names, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += "/" + names[i];
  return path.empty() ? "/" : path;
}

// A folder held open as a place to pass through (O_PATH): what is reached
// from it lies below it, whatever is renamed meanwhile.
class HeldFolder {
 public:
  explicit HeldFolder(int fd) : fd_(fd) {}
  HeldFolder(HeldFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HeldFolder& operator=(HeldFolder&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
  }

  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

using FolderIdentity = std::pair<dev_t, ino_t>;

// Folders reached from held ones as the kernel reaches them, a link by its
// text read in the held folder that holds it; and on the way, judged as
// the walk of the save set judges them, each folder passed with the entry
// of the way in it, and each link.
class HeldWay {
 public:
  explicit HeldWay(const std::string& home) : user_(::geteuid()), accounts_(read_once({})) {
    // The walk leaves the folders that hold the home alone: whoever set up
    // the home chose them.
    if (home.empty() || home.front() != '/') return;
    std::optional<HeldFolder> at = opened(AT_FDCWD, home.c_str(), 0);
    struct stat st;
    if (!at || ::fstat(at->fd(), &st) != 0) return;
    for (FolderIdentity below{st.st_dev, st.st_ino};;) {
      at = opened(at->fd(), "..");
      if (!at || ::fstat(at->fd(), &st) != 0 || FolderIdentity{st.st_dev, st.st_ino} == below) break;
      below = {st.st_dev, st.st_ino};
      holding_home_.insert(below);
    }
  }

  // Whether everything judged on the ways so far passed: the path given
  // back as it is, the walk of the save set passes it all again and tells
  // what did not.
  [[nodiscard]] bool fit() const { return fit_; }
  // Whether the last way ended at a name that is not there or not a folder.
  [[nodiscard]] bool missing() const { return error_ == ENOENT || error_ == ENOTDIR; }

  // Where the names lead from the root of the file system; none where the
  // way ends. A way of its own: its links count from none.
  std::optional<HeldFolder> from_root(const std::vector<std::string>& names) {
    texts_ = 0;
    error_ = 0;
    return walk(opened(AT_FDCWD, "/", 0), names);
  }

  // The text of the link at the name in `holder` (`link` its status): the
  // link and the folder that holds it are judged; none where it cannot be
  // read, or where it is one link more than the kernel follows.
  std::optional<std::string> text_of(const HeldFolder& holder, const std::string& name, const struct stat& link) {
    judge_passed(holder, link.st_uid);
    // A link's permission bits mean nothing: only its owner may change it.
    fit_ = fit_ && theirs(link.st_uid);
    if (++texts_ > max_link_texts) {
      error_ = ELOOP;
      return std::nullopt;
    }
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(holder.fd(), name.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
      error_ = length < 0 ? errno : ENAMETOOLONG;
      return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
  }

  // Where a link's text leads from the folder that holds the link.
  std::optional<HeldFolder> led(const HeldFolder& holder, const std::string& text) {
    return walk(opened(text.front() == '/' ? AT_FDCWD : holder.fd(), text.front() == '/' ? "/" : "."), names_in(text));
  }

 private:
  bool theirs(uid_t owner) const { return owner == user_ || owner == 0; }

  std::optional<HeldFolder> opened(int folder, const char* name, int flags = O_NOFOLLOW) {
    const int fd = open_retrying(folder, name, O_PATH | O_DIRECTORY | flags);
    if (fd < 0) {
      error_ = errno;
      return std::nullopt;
    }
    return HeldFolder(fd);
  }

  std::optional<HeldFolder> walk(std::optional<HeldFolder> at, const std::vector<std::string>& names) {
    for (auto name = names.begin(); at && name != names.end(); ++name) at = step(*at, *name);
    return at;
  }

  // One name further, as the kernel goes: a ".." to the folder that holds
  // this one (judged on the way down, as the walk judges it), a link to
  // where its text leads.
  std::optional<HeldFolder> step(const HeldFolder& at, const std::string& name) {
    if (is_dot_step(name)) return opened(at.fd(), name.c_str());
    struct stat entry;
    if (::fstatat(at.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      error_ = errno;
      return std::nullopt;
    }
    if (S_ISLNK(entry.st_mode)) {
      const std::optional<std::string> text = text_of(at, name, entry);
      return text ? led(at, *text) : std::nullopt;
    }
    judge_passed(at, entry.st_uid);
    if (!S_ISDIR(entry.st_mode)) {
      error_ = ENOTDIR;
      return std::nullopt;
    }
    return opened(at.fd(), name.c_str());
  }

  void judge_passed(const HeldFolder& folder, uid_t entry_owner) {
    struct stat st;
    if (::fstat(folder.fd(), &st) != 0) {
      fit_ = false;
      return;
    }
    if (holding_home_.count({st.st_dev, st.st_ino}) != 0) return;
    fit_ = fit_ && passes_on_way(st, entry_owner, user_, accounts_);
  }

  const uid_t user_;
  const AccountFiles accounts_;
  std::set<FolderIdentity> holding_home_;
  int texts_ = 0;
  bool fit_ = true;
  int error_ = 0;  // why the last way ended
};

// What stands at the name before a "..": a link, and its text where it may
// be taken in the link's place; `refused` where the path is to be given
// back as it is.
struct BeforeParentStep {
  bool link = false;
  bool refused = false;
  std::string text;
};

BeforeParentStep before_parent_step(HeldWay& way, const std::vector<std::string>& names) {
  BeforeParentStep before;
  const std::optional<HeldFolder> holder = way.from_root({names.begin(), names.end() - 1});
  struct stat entry;
  if (!holder) {
    // Nothing there: the ".." takes the name back as a name.
    before.refused = !way.missing();
    return before;
  }
  if (::fstatat(holder->fd(), names.back().c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    before.refused = errno != ENOENT && errno != ENOTDIR;
    return before;
  }
  before.link = S_ISLNK(entry.st_mode);
  if (!before.link) return before;
  // The link, the way to it and the way to where it leads, judged: the
  // name that results passes none of them.
  std::optional<std::string> text = way.text_of(*holder, names.back(), entry);
  before.refused = !text || !way.led(*holder, *text) || !way.fit();
  if (!before.refused) before.text = std::move(*text);
  return before;
}

}  // namespace

std::string named_as_reached(const std::string& path, const std::string& home) {
  if (path.empty() || path.front() != '/') return path;
  std::vector<std::string> ahead = names_in(path);
  std::reverse(ahead.begin(), ahead.end());
  std::vector<std::string> named;
  HeldWay way(home);
  int texts = 0;
  while (!ahead.empty()) {
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name == ".") continue;
    if (name != "..") {
      named.push_back(name);
      continue;
    }
    if (named.empty()) continue;  // the root's ".." is the root
    const BeforeParentStep before = before_parent_step(way, named);
    if (before.refused) return path;
    named.pop_back();
    if (!before.link) continue;
    if (++texts > max_link_texts) return path;
    // The ".." again, after the link's text in the link's place.
    ahead.push_back(name);
    std::vector<std::string> led = names_in(before.text);
    for (auto it = led.rbegin(); it != led.rend(); ++it) ahead.push_back(std::move(*it));
    if (before.text.front() == '/') named.clear();
  }
  return path_of(named, named.size());
}

std::string named_once_as_reached(const std::string& path, const std::string& home) {
  const std::vector<std::string> names = names_in(path);
  if (std::none_of(names.begin(), names.end(), is_dot_step)) return path;
  // Never destroyed: folders are asked for by logs written at exit.
  static std::mutex* const lock = new std::mutex;
  static std::map<std::pair<std::string, std::string>, std::string>* const named =
      new std::map<std::pair<std::string, std::string>, std::string>;
  const std::lock_guard guard(*lock);
  const auto [kept, first] = named->try_emplace({path, home});
  if (first) kept->second = named_as_reached(path, home);
  return kept->second;
}

}  // namespace nurax::platform
