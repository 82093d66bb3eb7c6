#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

#include "platform/file_system.h"
#include "platform/folder_walk.h"
#include "platform/save_set.h"

namespace nurax::platform {

namespace {

constexpr const char* marker = ".tmp-";
// The hexadecimal digits after the process id in the names made here.
constexpr std::size_t random_digits = 12;

struct Split {
  std::string folder;  // empty for the current folder
  std::string name;
};

Split split(const std::string& target) { return {folder_of(target), target.substr(target.rfind('/') + 1)}; }

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The process id in a temporary name of ours ("<pid>-<hex>" after the
// prefix), or 0 when the rest is not of that form.
pid_t owner_of(const std::string& rest) {
  std::size_t at = 0;
  long long pid = 0;
  while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && at < 10) {
    pid = pid * 10 + (rest[at] - '0');
    ++at;
  }
  if (at == 0 || pid <= 0 || pid > INT_MAX || at >= rest.size() || rest[at] != '-') return 0;
  if (++at == rest.size()) return 0;
  for (; at < rest.size(); ++at) {
    const char c = rest[at];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  }
  return static_cast<pid_t>(pid);
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool is_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the stale temporary files among the files of a walk.
class Sweep final : public FolderVisitor {
 public:
  bool enter(const std::string& /*path*/, const struct stat& /*st*/) override { return true; }
  void visit(const WalkedEntry& entry) override {
    if (entry.kind == DT_REG && is_stale_temporary_name(entry.name) && !passes_over_save_set(entry.path()) &&
        ::unlinkat(entry.folder, entry.name, 0) == 0) {
      ++removed;
    }
  }
  int removed = 0;
};

}  // namespace

FileHandle create_temporary_file(FileSteps& steps, const std::string& target, unsigned mode, std::string& temporary) {
  const Split parts = split(target);
  std::random_device device;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%ld-%08x%04x", static_cast<long>(::getpid()), static_cast<unsigned>(device()),
                  static_cast<unsigned>(device() & 0xFFFFu));
    temporary = join(parts.folder, temporary_prefix(parts.name) + suffix);
    const FileHandle handle = steps.create_new(temporary, mode);
    if (handle != invalid_file_handle || errno != EEXIST) return handle;
  }
  return invalid_file_handle;
}

int remove_stale_temporary_files(const std::string& target) {
  if (passes_over_save_set(target)) return 0;
  const Split parts = split(target);
  // In the folder the save set judged, when the target lies in it: for the
  // player's link at the target's name, the folder of the file it leads to,
  // where its temporary files are made.
  const SaveSetPlace at = save_set_place(target);
  if (!at) return 0;
  const std::string prefix = temporary_prefix(at.judged() ? at.name() : parts.name);
  int folder;
  do {
    folder = at.judged() ? ::openat(at.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : open_save_set_folder(parts.folder.empty() ? "." : parts.folder);
  } while (folder < 0 && errno == EINTR);
  if (folder < 0) return 0;
  DIR* dir = ::fdopendir(folder);
  if (dir == nullptr) {
    ::close(folder);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t pid = owner_of(name.substr(prefix.size()));
    if (pid == 0 || is_running(pid)) continue;
    // unlink never touches what a link there points to.
    if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

std::string temporary_prefix(std::string_view name) { return "." + std::string(name) + marker; }

bool is_stale_temporary_name(std::string_view name) {
  if (name.empty() || name[0] != '.') return false;
  const std::size_t at = name.rfind(marker);
  if (at == std::string_view::npos || at < 2) return false;
  const std::string rest(name.substr(at + std::char_traits<char>::length(marker)));
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || rest.size() - dash - 1 != random_digits) return false;
  const pid_t pid = owner_of(rest);
  return pid != 0 && !is_running(pid);
}

int remove_stale_temporary_files_below(const std::string& folder) {
  if (folder.empty()) return 0;
  const int opened = open_save_set_folder(folder);
  if (opened < 0) return 0;
  Sweep sweep;
  walk_below(opened, without_trailing_slash(folder), sweep);
  return sweep.removed;
}

int remove_stale_temporary_files(const std::vector<std::string>& found) {
  int removed = 0;
  for (const std::string& path : found) {
    // unlink never touches what a link there points to.
    if (is_stale_temporary_name(path.substr(path.rfind('/') + 1)) && remove_file(path)) ++removed;
  }
  return removed;
}

}  // namespace nurax::platform
