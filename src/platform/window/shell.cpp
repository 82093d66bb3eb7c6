#include "platform/window/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/regular_file.h"
#include "platform/window/program_path.h"
#include "platform/window/utf8.h"

namespace nurax::platform {
namespace {

// An Internet shortcut is a few short lines; anything larger is none.
constexpr std::uint64_t max_shortcut_bytes = 64 * 1024;

std::mutex g_shell_mutex;
std::string g_opener = "xdg-open";

bool starts_with_nocase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Bytes an address keeps as they are: RFC 3986's unreserved characters and
// the delimiters addresses need. The other sub-delimiters ("!$'()*;") mean
// something to a shell, so they are percent-encoded with every byte outside
// RFC 3986, in case the opener is a careless shell script.
bool kept_as_is(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@&=+,").find(c) != std::string_view::npos;
}

// A web address with a host and no control characters or blanks, with every
// other byte outside kept_as_is percent-encoded (a '%' that starts an escape
// stays as it is).
std::optional<std::string> web_address(const std::string& text) {
  std::size_t rest = 0;
  if (starts_with_nocase(text, "http://")) {
    rest = 7;
  } else if (starts_with_nocase(text, "https://")) {
    rest = 8;
  } else {
    return std::nullopt;
  }
  if (text.size() <= rest || text[rest] == '/') return std::nullopt;
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string address;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
    const bool escape = ch == '%' && i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
    if (kept_as_is(ch) || escape) {
      address += ch;
    } else {
      address += '%';
      address += digits[c >> 4];
      address += digits[c & 0xF];
    }
  }
  return address;
}

// The "URL=" line of an Internet shortcut file: a regular file (not a link)
// of a few lines.
std::optional<std::string> shortcut_address(const std::string& path) {
  if (path.size() < 4 || !starts_with_nocase(path.substr(path.size() - 4), ".url")) return std::nullopt;
  const FileHandle fd = open_regular_file_within(path, max_shortcut_bytes);
  if (fd == invalid_file_handle) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const std::int64_t got = read_file(fd, chunk, sizeof chunk);
    if (got <= 0 || bytes.size() + static_cast<std::size_t>(got) > max_shortcut_bytes) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  static_cast<void>(close_file(fd));  // read-only: nothing is lost
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (starts_with_nocase(line, "url=")) return line.substr(4);
  }
  return std::nullopt;
}

// Runs the opener on the address in a grandchild, so nothing waits for the
// browser and no zombie stays behind.
bool launch(const std::string& program, const std::string& address) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
  const int descriptors = child_descriptor_limit();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    reset_child_for_exec(descriptors);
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
  if (auto address = web_address(target)) return address;
  if (const auto shortcut = shortcut_address(target)) return web_address(*shortcut);
  return std::nullopt;
}

void set_url_opener(const std::string& program) {
  std::lock_guard lock(g_shell_mutex);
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
    std::lock_guard lock(g_shell_mutex);
    opener = g_opener;
  }
  // Found before the fork: only exec runs in the child.
  const std::string program = program_path(opener);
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
