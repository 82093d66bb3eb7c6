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
#include "platform/save_set.h"

namespace nurax::platform {

namespace {

constexpr const char* marker = ".tmp-";
// The hexadecimal digits after the process id in the names made here.
constexpr std::size_t random_digits = 12;
// How deep below a folder its sweep looks.
constexpr int sweep_depth = 8;

struct Split {
  std::string folder;  // empty for the current folder
  std::string name;
};

Split split(const std::string& target) { return {folder_of(target), target.substr(target.rfind('/') + 1)}; }

std::string prefix_of(const std::string& name) { return "." + name + marker; }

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

bool is_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Whether the name is, to the letter, one that create_temporary_file makes
// (".<name>.tmp-<pid>-<12 hex digits>") for a process that no longer runs.
bool is_stale_temporary_name(const std::string& name) {
  const std::size_t at = name.rfind(marker);
  if (name.empty() || name[0] != '.' || at == std::string::npos || at < 2) return false;
  const std::string rest = name.substr(at + std::char_traits<char>::length(marker));
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos || rest.size() - dash - 1 != random_digits) return false;
  const pid_t pid = owner_of(rest);
  return pid != 0 && !is_running(pid);
}

// The sweep of one open folder (closed here) and the folders below it.
int sweep(int folder, int depth) {
  DIR* dir = ::fdopendir(folder);
  if (dir == nullptr) {
    ::close(folder);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && depth > 0) {
      const int below = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below >= 0) removed += sweep(below, depth - 1);
    } else if (S_ISREG(st.st_mode) && is_stale_temporary_name(name) && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) {
      ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace

FileHandle create_temporary_file(FileSteps& steps, const std::string& target, unsigned mode, std::string& temporary) {
  const Split parts = split(target);
  std::random_device device;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%ld-%08x%04x", static_cast<long>(::getpid()), static_cast<unsigned>(device()),
                  static_cast<unsigned>(device() & 0xFFFFu));
    temporary = join(parts.folder, prefix_of(parts.name) + suffix);
    const FileHandle handle = steps.create_new(temporary, mode);
    if (handle != invalid_file_handle || errno != EEXIST) return handle;
  }
  return invalid_file_handle;
}

int remove_stale_temporary_files(const std::string& target) {
  if (passes_over_save_set(target)) return 0;
  const Split parts = split(target);
  const std::string prefix = prefix_of(parts.name);
  DIR* dir = ::opendir(parts.folder.empty() ? "." : parts.folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t pid = owner_of(name.substr(prefix.size()));
    if (pid == 0 || is_running(pid)) continue;
    // unlink never touches what a link there points to.
    if (::unlink(join(parts.folder, name).c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

int remove_stale_temporary_files_below(const std::string& folder) {
  if (folder.empty()) return 0;
  const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return opened < 0 ? 0 : sweep(opened, sweep_depth);
}

}  // namespace nurax::platform
