#include "platform/window/shell.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/window/utf8.h"

namespace nurax::platform {
namespace {

std::mutex g_mutex;
std::string g_opener = "xdg-open";

bool starts_with_nocase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A web address with a host and no control characters or blanks.
bool is_web_address(const std::string& text) {
  std::size_t rest = 0;
  if (starts_with_nocase(text, "http://")) {
    rest = 7;
  } else if (starts_with_nocase(text, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  if (text.size() <= rest || text[rest] == '/') return false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The "URL=" line of an Internet shortcut file.
std::optional<std::string> shortcut_address(const std::string& path) {
  if (path.size() < 4 || !starts_with_nocase(path.substr(path.size() - 4), ".url")) return std::nullopt;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (starts_with_nocase(line, "url=")) return line.substr(4);
  }
  return std::nullopt;
}

// The opener's full path (resolved before fork: only exec runs in the child).
std::string resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs the opener on the address in a grandchild, so nothing waits for the
// browser and no zombie stays behind.
bool launch(const std::string& program, const std::string& address) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool empty(const char* text) { return text == nullptr || text[0] == '\0'; }

}  // namespace

std::optional<std::string> openable_url(const std::string& target) {
  if (is_web_address(target)) return target;
  if (auto address = shortcut_address(target); address && is_web_address(*address)) return address;
  return std::nullopt;
}

void set_url_opener(const std::string& program) {
  std::lock_guard lock(g_mutex);
  g_opener = program;
}

std::intptr_t ShellExecuteA(HWND, const char* verb, const char* target, const char* parameters, const char* folder,
                            int) {
  if (target == nullptr) return SE_ERR_FNF;
  if ((!empty(verb) && std::string(verb) != "open") || !empty(parameters) || !empty(folder)) return SE_ERR_NOASSOC;
  const auto address = openable_url(target);
  if (!address) return SE_ERR_NOASSOC;
  std::string opener;
  {
    std::lock_guard lock(g_mutex);
    opener = g_opener;
  }
  const std::string program = resolve(opener);
  if (program.empty()) return SE_ERR_FNF;
  return launch(program, *address) ? SE_SUCCESS : SE_ERR_ACCESSDENIED;
}

std::intptr_t ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* target, const wchar_t* parameters,
                            const wchar_t* folder, int show) {
  auto narrow = [](const wchar_t* text) { return utf8_from_wide(text != nullptr ? text : L""); };
  const std::string v = narrow(verb);
  const std::string t = narrow(target);
  const std::string p = narrow(parameters);
  const std::string f = narrow(folder);
  return ShellExecuteA(owner, v.c_str(), target != nullptr ? t.c_str() : nullptr, p.c_str(), f.c_str(), show);
}

}  // namespace nurax::platform
