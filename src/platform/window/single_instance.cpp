#include "platform/window/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/system_error.h"
#include "platform/window/utf8.h"

namespace nurax::platform {

struct NamedMutex {
  int fd = -1;
};

namespace {

// A name as a file name or socket address part: its UTF-8 bytes in hex, so
// no name can reach another folder or address.
std::string hex_of(const std::wstring& name) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const char ch : utf8_from_wide(name)) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0xF]);
  }
  return out;
}

// Abstract socket addresses vanish with their process, so no stale file is
// left; the user id keeps the users of one machine apart.
sockaddr_un address_of(const std::wstring& name, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = "nurax-msg-" + std::to_string(getuid()) + "-" + hex_of(name);
  const std::size_t n = std::min(text.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, text.data(), n);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return address;
}

struct Listener {
  int fd = -1;
  UINT message = 0;
  pid_t owner = 0;  // a forked child is not the listener it inherited
};

struct Payload {
  std::uint64_t wparam;
  std::int64_t lparam;
};

std::mutex g_mutex;
std::map<std::wstring, Listener> g_listeners;  // names this process listens for

}  // namespace

std::string runtime_folder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir != nullptr && dir[0] == '/') return dir;
  const std::string fallback = "/tmp/nurax-" + std::to_string(getuid());
  ::mkdir(fallback.c_str(), 0700);
  return fallback;
}

HMUTEX CreateMutexW(const void*, BOOL, const wchar_t* name) {
  if (name == nullptr || name[0] == L'\0') {
    set_last_error(0);
    return new NamedMutex{};  // unnamed: never shared
  }
  const std::string path = runtime_folder() + "/" + hex_of(name) + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held) return nullptr;
    set_last_error(ERROR_ALREADY_EXISTS);
    return new NamedMutex{};
  }
  set_last_error(0);
  return new NamedMutex{fd};
}

BOOL CloseHandle(HMUTEX mutex) {
  if (mutex == nullptr) return FALSE;
  if (mutex->fd >= 0) ::close(mutex->fd);
  delete mutex;
  return TRUE;
}

void listen_for_instances(const std::wstring& name, UINT message) {
  std::lock_guard lock(g_mutex);
  if (const auto it = g_listeners.find(name); it != g_listeners.end() && it->second.owner == getpid()) return;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  socklen_t length = 0;
  const sockaddr_un address = address_of(name, length);
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);  // another process listens already
    return;
  }
  g_listeners[name] = {fd, message, getpid()};
}

bool send_to_instances(const std::wstring& name, WPARAM wparam, LPARAM lparam) {
  {
    std::lock_guard lock(g_mutex);
    const auto it = g_listeners.find(name);
    if (it != g_listeners.end() && it->second.owner == getpid()) return false;  // this process is the listener
  }
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length = 0;
  const sockaddr_un address = address_of(name, length);
  const Payload payload{wparam, lparam};
  const bool sent = ::sendto(fd, &payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&address), length) ==
                    static_cast<ssize_t>(sizeof payload);
  ::close(fd);
  return sent;
}

void receive_from_instances(std::vector<MSG>& out) {
  std::lock_guard lock(g_mutex);
  for (const auto& [name, listener] : g_listeners) {
    if (listener.owner != getpid()) continue;
    for (;;) {
      Payload payload{};
      iovec io{&payload, sizeof payload};
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
      msghdr header{};
      header.msg_iov = &io;
      header.msg_iovlen = 1;
      header.msg_control = control;
      header.msg_controllen = sizeof control;
      const ssize_t n = ::recvmsg(listener.fd, &header, 0);
      if (n < 0) break;
      // Only the same user's processes may ask this one to come forward.
      const cmsghdr* c = CMSG_FIRSTHDR(&header);
      if (n != static_cast<ssize_t>(sizeof payload) || c == nullptr || c->cmsg_type != SCM_CREDENTIALS) continue;
      ucred credentials{};
      std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
      if (credentials.uid != getuid()) continue;
      out.push_back(MSG{
          nullptr, listener.message, static_cast<WPARAM>(payload.wparam), static_cast<LPARAM>(payload.lparam), 0, {}});
    }
  }
}

}  // namespace nurax::platform
