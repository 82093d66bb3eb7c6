#include "platform/reached_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/secure_open.h"

namespace nurax::platform {

namespace {

// Links put in place of a name before a "..", as the kernel's limit.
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

bool users_or_superusers(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// What stands at the name before a "..": a link, and its text where it may
// be taken in the link's place: the link is the user's or the superuser's,
// in a folder of theirs that nobody else may change (or a sticky one, where
// nobody else may move the link).
struct BeforeParentStep {
  bool link = false;
  bool usable = false;
  std::string text;
};

BeforeParentStep before_parent_step(const std::vector<std::string>& names) {
  const std::string at = path_of(names, names.size());
  struct stat entry;
  BeforeParentStep before;
  before.link = ::lstat(at.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
  if (!before.link) return before;
  struct stat holder;
  if (!users_or_superusers(entry.st_uid) || ::stat(path_of(names, names.size() - 1).c_str(), &holder) != 0 ||
      !users_or_superusers(holder.st_uid) ||
      (!writers_beside_owner(holder).empty() && (holder.st_mode & S_ISVTX) == 0)) {
    return before;
  }
  std::string text(PATH_MAX, '\0');
  const ssize_t length = ::readlink(at.c_str(), text.data(), text.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return before;
  text.resize(static_cast<std::size_t>(length));
  before.usable = true;
  before.text = std::move(text);
  return before;
}

}  // namespace

std::string named_as_reached(const std::string& path) {
  if (path.empty() || path.front() != '/') return path;
  std::vector<std::string> ahead = names_in(path);
  std::reverse(ahead.begin(), ahead.end());
  std::vector<std::string> named;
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
    const BeforeParentStep before = before_parent_step(named);
    named.pop_back();
    if (!before.link) continue;
    if (!before.usable || ++texts > max_link_texts) return path;
    // The ".." again, after the link's text in the link's place.
    ahead.push_back(name);
    std::vector<std::string> led = names_in(before.text);
    for (auto it = led.rbegin(); it != led.rend(); ++it) ahead.push_back(std::move(*it));
    if (before.text.front() == '/') named.clear();
  }
  return path_of(named, named.size());
}

std::string named_once_as_reached(const std::string& path) {
  const std::vector<std::string> names = names_in(path);
  if (std::none_of(names.begin(), names.end(), is_dot_step)) return path;
  // Never destroyed: folders are asked for by logs written at exit.
  static std::mutex* const lock = new std::mutex;
  static std::map<std::string, std::string>* const named = new std::map<std::string, std::string>;
  const std::lock_guard guard(*lock);
  const auto [kept, first] = named->try_emplace(path);
  if (first) kept->second = named_as_reached(path);
  return kept->second;
}

}  // namespace nurax::platform
