#include "platform/window/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/app_data_folders.h"
#include "platform/folders.h"
#include "platform/holder_lock_file.h"
#include "platform/private_group.h"
#include "platform/save_set.h"
#include "platform/secure_open.h"
#include "platform/state_folder.h"
#include "platform/system_error.h"
#include "platform/window/utf8.h"

namespace nurax::platform {

struct NamedMutex {
  int fd = -1;
  HolderLockFile holder;               // where flock cannot serve
  std::optional<MutexHolder> held_by;  // where another's file holds it
};

namespace {

// Locks given up at a crash: the flock'ed handles of the mutexes and the
// listeners, kept where a signal handler may read them.
constexpr std::size_t crash_release_slots = 16;
std::atomic<int> g_crash_release[crash_release_slots];

void release_at_crash(int fd) {
  for (std::atomic<int>& slot : g_crash_release) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, fd + 1)) return;
  }
}

void keep_at_crash(int fd) {
  for (std::atomic<int>& slot : g_crash_release) {
    int expected = fd + 1;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// Datagrams taken per listener and pump at most, so that a flood cannot
// hold the message pump.
constexpr int max_datagrams_per_pump = 16;

// A name as a file name part: its UTF-8 bytes in hex, so no name can reach
// another folder.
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

// The socket's file name: short whatever the name's length, since a socket
// address holds at most 107 bytes (FNV-1a of the name's UTF-8 bytes).
std::string socket_name_of(const std::wstring& name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char ch : utf8_from_wide(name)) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "msg-";
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(digits[(hash >> shift) & 0xF]);
  return out;
}

// The folder of the sockets, held open: checked once, then used through its
// handle.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    // Inherited from another user (su, sudo) it fails the check.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && use(runtime)) return;
    // Made below the state folder as its logs are: reached from the folders
    // judged on its way, never by its path, and nowhere where another user's
    // folder or link stands on that way.
    const StateFolder state =
        StateFolder::judge(home_folder(), user_state_root(), "XDG_STATE_HOME", product_sub_folder);
    const FileHandle folder = state.open(true);
    if (folder < 0) return;
    fd_ = open_folders_below(folder, "run", true);
    ::close(folder);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) path_ = state.path() + "/run";
  }
  ~RuntimeFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // The socket `name` in the folder as an address: its path, or when that
  // is too long, the same through the folder's handle.
  bool address_of(const std::string& name, sockaddr_un& address, socklen_t& length) const {
    std::string path = path_ + "/" + name;
    if (path.size() >= sizeof address.sun_path) path = "/proc/self/fd/" + std::to_string(fd_) + "/" + name;
    if (path.size() >= sizeof address.sun_path) return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
  }

 private:
  bool use(const std::string& path) {
    fd_ = open_private_folder(path.c_str());
    if (fd_ < 0) return false;
    path_ = path;
    return true;
  }

  int fd_ = -1;
  std::string path_;
};

// The folder of the mutexes' lock files, opened: the game's per-user data
// folder, which holds the saves one running copy at a time may write. A
// session's runtime folder would not do: two sessions of one user (one
// without XDG_RUNTIME_DIR) would each find their own lock and both play.
// A copy that leaves the save set alone makes no lock there either.
int open_lock_folder(const std::string& folder) {
  if (!folder.empty() && passes_over_save_set(folder)) {
    errno = EACCES;
    return -1;
  }
  if (folder.empty() || !make_private_folders(folder)) return -1;
  return open_user_folder(folder.c_str());
}

// The name of the file that names a mutex's holder where flock fails.
std::string holder_file_name(const std::string& hex) { return hex + ".pid"; }

// True when `name` in the folder is a socket of this user (not a link).
bool is_own_socket(const RuntimeFolder& folder, const std::string& name) {
  struct stat st;
  return ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) &&
         st.st_uid == ::geteuid();
}

struct Listener {
  int fd = -1;
  int lock = -1;  // held while listening: the next listener knows the socket file is stale
  UINT message = 0;
  pid_t owner = 0;   // a forked child is not the listener it inherited
  dev_t device = 0;  // the socket file bound, to tell it is still the one senders reach
  ino_t inode = 0;
};

struct Payload {
  std::uint64_t wparam;
  std::int64_t lparam;
};

std::mutex g_instance_mutex;
std::map<std::wstring, Listener> g_listeners;  // names this process listens for

// Whether senders in the folder reach the listener: its socket file is still
// the one it bound there. A listener of another runtime folder (the variable
// changed since), or whose file was removed or replaced, is no longer reached.
bool reached_in(const RuntimeFolder& folder, const std::string& name, const Listener& listener) {
  struct stat st;
  return ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == listener.device &&
         st.st_ino == listener.inode;
}

void stop_listening(const Listener& listener) {
  keep_at_crash(listener.lock);
  ::close(listener.fd);
  ::close(listener.lock);
}

}  // namespace

std::string runtime_folder() {
  const RuntimeFolder folder;
  return folder.path();
}

namespace {

// The lock as a file naming its holder, where flock cannot be had on the
// lock file (no lock service, a folder under its name).
HMUTEX take_holder_lock_of(int folder, const std::string& folder_path, const std::string& hex) {
  auto mutex = std::make_unique<NamedMutex>();
  const std::string name = holder_file_name(hex);
  LockHolder holder;
  switch (take_holder_lock(folder, name, mutex->holder, holder)) {
    case HolderLock::taken:
      set_last_error(0);
      return mutex.release();
    case HolderLock::held: {
      const HolderPlace place = place_of(holder);
      mutex->held_by = MutexHolder{folder_path + name, holder.host, holder.pid,
                                   place == HolderPlace::here ? program_of(holder.pid) : std::string(), place};
      set_last_error(ERROR_ALREADY_EXISTS);
      return mutex.release();
    }
    case HolderLock::failed:
      break;
  }
  return nullptr;
}

}  // namespace

HMUTEX CreateMutexW(const void*, BOOL, const wchar_t* name) {
  if (name == nullptr || name[0] == L'\0') {
    set_last_error(0);
    return new NamedMutex{};  // unnamed: never shared
  }
  const std::string folder_path = Lark::GetAppDataFolder();
  const int folder = open_lock_folder(folder_path);
  if (folder < 0) return nullptr;
  const std::string hex = hex_of(name);
  const int fd = open_lock_file(folder, (hex + ".lock").c_str());
  if (fd >= 0 && try_flock(fd) == 0) {
    ::close(folder);
    release_at_crash(fd);
    set_last_error(0);
    return new NamedMutex{fd};
  }
  const int code = errno;
  if (fd >= 0) ::close(fd);
  if (fd >= 0 && code == EWOULDBLOCK) {
    ::close(folder);
    set_last_error(ERROR_ALREADY_EXISTS);
    return new NamedMutex{};
  }
  HMUTEX mutex = take_holder_lock_of(folder, folder_path, hex);
  const int holder_code = errno;
  ::close(folder);
  errno = mutex != nullptr ? errno : holder_code;
  return mutex;
}

namespace {

// What stands under the name of a holder's file where only a file of this
// user's may be; empty when nothing of the kind does.
std::string obstacle_at(int folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (!S_ISREG(st.st_mode)) return "a device file";
  if (st.st_uid != ::geteuid()) return "a file of user " + user_name(st.st_uid);
  return {};
}

}  // namespace

std::string no_lock_reason(const wchar_t* name, std::uint32_t error) {
  const std::string folder_path = Lark::GetAppDataFolder();
  // The holder's file refuses what it did not make: a link (ELOOP), anything
  // else that is no file of this user's (EEXIST). It is never removed here,
  // as the player may have put it there.
  if (name != nullptr && (error == EEXIST || error == ELOOP) && !folder_path.empty()) {
    const int folder = open_user_folder(folder_path.c_str());
    if (folder >= 0) {
      const std::string file = holder_file_name(hex_of(name));
      const std::string what = obstacle_at(folder, file);
      ::close(folder);
      if (!what.empty()) {
        return what + " '" + folder_path + file +
               "' stands where the game keeps its lock file; once it is moved away or removed, the game makes its "
               "lock file there at its next start";
      }
    }
  }
  return error_text(error);
}

std::optional<MutexHolder> mutex_holder(HMUTEX mutex) {
  if (mutex == nullptr) return std::nullopt;
  return mutex->held_by;
}

BOOL CloseHandle(HMUTEX mutex) {
  if (mutex == nullptr) return FALSE;
  if (mutex->fd >= 0) {
    keep_at_crash(mutex->fd);
    ::close(mutex->fd);
  }
  release_holder_lock(mutex->holder);
  delete mutex;
  return TRUE;
}

void give_up_instance_at_crash() {
  for (const std::atomic<int>& slot : g_crash_release) {
    const int fd = slot.load() - 1;
    if (fd >= 0) static_cast<void>(::flock(fd, LOCK_UN));
  }
  give_up_holder_locks();
}

void listen_for_instances(const std::wstring& name, UINT message) {
  std::lock_guard lock(g_instance_mutex);
  const RuntimeFolder folder;
  if (!folder) return;
  const std::string socket_name = socket_name_of(name);
  if (const auto it = g_listeners.find(name); it != g_listeners.end() && it->second.owner == getpid()) {
    if (reached_in(folder, socket_name, it->second)) return;
    // Nobody can reach it any more: this process listens anew where senders look.
    stop_listening(it->second);
    g_listeners.erase(it);
  }
  sockaddr_un address{};
  socklen_t length = 0;
  if (!folder.address_of(socket_name, address, length)) return;
  // The first process to hold this lock listens; a socket file left behind
  // by one that has ended is replaced.
  const int held = open_lock_file(folder.fd(), (socket_name + ".lock").c_str());
  if (held < 0) return;
  if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
    ::close(held);  // another process listens already
    return;
  }
  static_cast<void>(::unlinkat(folder.fd(), socket_name.c_str(), 0));  // none there is as good
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  struct stat bound;
  if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::fstatat(folder.fd(), socket_name.c_str(), &bound, AT_SYMLINK_NOFOLLOW) != 0) {
    if (fd >= 0) ::close(fd);
    ::close(held);
    return;
  }
  release_at_crash(held);
  g_listeners[name] = {fd, held, message, getpid(), bound.st_dev, bound.st_ino};
}

bool send_to_instances(const std::wstring& name, WPARAM wparam, LPARAM lparam) {
  {
    std::lock_guard lock(g_instance_mutex);
    const auto it = g_listeners.find(name);
    if (it != g_listeners.end() && it->second.owner == getpid()) return false;  // this process is the listener
  }
  const RuntimeFolder folder;
  const std::string socket_name = socket_name_of(name);
  sockaddr_un address{};
  socklen_t length = 0;
  if (!folder || !is_own_socket(folder, socket_name) || !folder.address_of(socket_name, address, length)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const Payload payload{wparam, lparam};
  // A listener that does not read (a full queue) fails the send instead of holding this process.
  const bool sent = ::sendto(fd, &payload, sizeof payload, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                             length) == static_cast<ssize_t>(sizeof payload);
  ::close(fd);
  return sent;
}

void receive_from_instances(std::vector<MSG>& out) {
  std::lock_guard lock(g_instance_mutex);
  for (const auto& [name, listener] : g_listeners) {
    if (listener.owner != getpid()) continue;
    for (int taken = 0; taken < max_datagrams_per_pump; ++taken) {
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
