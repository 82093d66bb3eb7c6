#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/reached_name.h"

namespace nurax::platform {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path (the
// XDG rule: relative values are ignored), else the fallback under home.
// Named as the kernel reaches it: every part of the game names the folder
// alike, its "." and ".." steps taken out.
std::string xdg_folder(const char* variable, const char* below_home) {
  std::string value = environment(variable);
  const std::string home = home_folder();
  if (!value.empty() && value.front() == '/') return named_once_as_reached(value, home);
  return home.empty() ? std::string() : home + "/" + below_home;
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// su, sudo, cron and services may leave HOME unset; a relative one would
// lead to a folder relative to the current one. Named as the kernel reaches
// it, as the XDG folders are.
std::string home_folder() {
  std::string home = environment("HOME");
  if (!home.empty() && home.front() == '/') return named_once_as_reached(home);
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return named_once_as_reached(found->pw_dir);
  }
  return {};
}

std::string executable_path() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string user_data_root() { return without_trailing_slash(xdg_folder("XDG_DATA_HOME", ".local/share")); }

std::string common_data_root() {
  const std::string configured = environment("NURAX_COMMON_DATA");
  if (!configured.empty()) return without_trailing_slash(configured);
  const std::string user = user_data_root();
  // Inside the game's own folder: the game leaves nothing beside it.
  return user.empty() ? std::string() : user + "/" + product_sub_folder + "/common";
}

std::string user_config_root() { return without_trailing_slash(xdg_folder("XDG_CONFIG_HOME", ".config")); }

std::string user_config_folder() {
  const std::string root = user_config_root();
  return root.empty() ? std::string() : root + "/" + product_sub_folder;
}

std::string user_state_root() { return without_trailing_slash(xdg_folder("XDG_STATE_HOME", ".local/state")); }

std::string user_state_folder() {
  const std::string state = user_state_root();
  return state.empty() ? std::string() : state + "/" + product_sub_folder;
}

std::string temp_folder() {
  std::string folder = environment("TMPDIR");
  if (folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string current_folder() {
  std::vector<char> buffer(4096);
  return ::getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string();
}

}  // namespace nurax::platform
