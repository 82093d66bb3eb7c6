#include "platform/holder_lock_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "platform/holder_lock_file_testing.h"
#include "platform/secure_open.h"

namespace nurax::platform {

namespace {

// Tries at taking a lock whose stale file another start removes at the
// same time.
constexpr int take_attempts = 8;
constexpr std::size_t held_slots = 8;
constexpr std::size_t slot_name_size = 256;

std::atomic<void (*)()> after_move_aside{nullptr};

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// Field 22 of a process's stat file; empty when the process is gone. The
// name in field 2 may hold blanks and parentheses: fields are counted after
// its last ')'.
std::string start_time_in(const std::string& stat_path) {
  std::ifstream in(stat_path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(text.substr(name_end + 1));
  std::string field;
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number == 22) return field;
  }
  return {};
}

std::string start_time_of(pid_t pid) { return start_time_in("/proc/" + std::to_string(pid) + "/stat"); }

std::string pid_namespace_of_self() {
  char target[64] = {};
  const ssize_t n = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// "/proc/self", not this process's number: where /proc is another pid
// namespace's, that number names another process there.
LockHolder this_process() {
  return {host_name(), first_line_of("/proc/sys/kernel/random/boot_id"), ::getpid(), start_time_in("/proc/self/stat"),
          pid_namespace_of_self()};
}

std::string text_of(const LockHolder& holder) {
  return holder.host + "\n" + holder.boot + "\n" + std::to_string(holder.pid) + "\n" + holder.started + "\n" +
         holder.pid_namespace + "\n";
}

// False for anything but four fields with a process number (and perhaps the
// namespace).
bool parse(const std::string& text, LockHolder& holder) {
  std::istringstream in(text);
  std::string pid;
  if (!std::getline(in, holder.host) || !std::getline(in, holder.boot) || !std::getline(in, pid) ||
      !std::getline(in, holder.started)) {
    return false;
  }
  if (!std::getline(in, holder.pid_namespace)) holder.pid_namespace.clear();
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(pid.c_str(), &end, 10);
  if (pid.empty() || *end != '\0' || errno != 0 || number <= 0 || number > std::numeric_limits<pid_t>::max()) {
    return false;
  }
  holder.pid = static_cast<pid_t>(number);
  return true;
}

HolderPlace place_seen_from(const LockHolder& holder, const LockHolder& self) {
  if (holder.host != self.host) return HolderPlace::other_host;
  // A file that names no namespace comes from an older build.
  if (!holder.pid_namespace.empty() && holder.pid_namespace != self.pid_namespace) {
    return HolderPlace::other_pid_namespace;
  }
  return HolderPlace::here;
}

// A holder gone from this host. A file that names no holder was not made
// by this lock (its files are complete before they get the name).
bool stale(const std::string& text, LockHolder& holder) {
  if (!parse(text, holder)) return true;
  const LockHolder self = this_process();
  if (holder.host != self.host) return false;
  if (holder.boot != self.boot) return true;
  // Its process number means nothing in this namespace.
  if (place_seen_from(holder, self) != HolderPlace::here) return false;
  if (::kill(holder.pid, 0) != 0 && errno == ESRCH) return true;
  // The number may have gone to another process since.
  const std::string started = start_time_of(holder.pid);
  return !started.empty() && started != holder.started;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// What a holder file must outlast: a claim matters only while its maker
// runs, the lock's own file also a crash of the computer.
enum class Lasting { while_running, on_disk };

// The lock's file made whole under a name of this process, then linked
// under the lock's name; false with errno EEXIST when the name is taken.
bool link_new_file(int folder, const std::string& name, struct stat& made, Lasting lasting = Lasting::on_disk) {
  const std::string temporary = name + "." + std::to_string(::getpid()) + ".new";
  static_cast<void>(::unlinkat(folder, temporary.c_str(), 0));  // left by an earlier process of that number
  const int fd = create_exclusive(folder, temporary.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool written = write_all(fd, text_of(this_process())) &&
                       (lasting == Lasting::while_running || ::fsync(fd) == 0) && ::fstat(fd, &made) == 0;
  ::close(fd);
  const bool linked = written && ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0;
  const int code = linked ? 0 : written ? errno : EIO;
  static_cast<void>(::unlinkat(folder, temporary.c_str(), 0));
  errno = code;
  return linked;
}

// Reads the file under the name: its text and identity; false when there
// is none (ENOENT) or it is no file of this user's.
bool read_lock(int folder, const std::string& name, std::string& text, struct stat& st) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  char buffer[512];
  const ssize_t n = own ? ::read(fd, buffer, sizeof buffer) : -1;
  ::close(fd);
  if (!own) {
    errno = EEXIST;
    return false;
  }
  text.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  return true;
}

// Removes the name when it still leads to the lock's own file.
void unlink_if_same(int folder, const char* name, dev_t device, ino_t inode) {
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device && st.st_ino == inode) {
    static_cast<void>(::unlinkat(folder, name, 0));
  }
}

// A stale file is removed only under a claim, a holder file of its own
// beside the lock ("<name>.take<N>"), so that of the starts that found it
// one at a time acts; the others wait for it. Without the claim, a start that
// judged the file stale could move aside a file another start has made
// since, and a third start could then link its own in the gap: two holders.
// A claim whose maker is gone (or one older than claim_lifetime, by the
// folder's own clock, where its maker cannot be judged) is passed over to
// the next number, never removed: removing it would let two starts claim.
constexpr int claim_numbers = 8;
constexpr time_t claim_lifetime_seconds = 10;
// Waits for another start's take-over (a few file operations), up to 50 ms
// each: long enough to outlast an abandoned claim's lifetime.
constexpr int claim_waits = 260;

// How taking over a stale file came out: it is gone, another start is
// taking it over (wait, then look again), or nothing here can remove it.
enum class TakeOver { done, busy, failed };

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Moves the file under the name aside and removes it when it is still the
// one judged stale (the same file, the same text). Only the holder of the
// claim acts, so nothing replaces that file between the look and the move;
// should something outside the lock have done so, the file moved is linked
// back, and left where it was moved when the name is taken again.
void remove_if_unchanged(int folder, const std::string& name, const struct stat& seen, const std::string& text) {
  std::string now;
  struct stat st;
  if (!read_lock(folder, name, now, st) || !same_identity(st, seen) || now != text) return;
  const std::string aside = name + "." + std::to_string(::getpid()) + ".stale";
  if (::renameat(folder, name.c_str(), folder, aside.c_str()) != 0) return;
  if (void (*hook)() = after_move_aside.load()) hook();
  struct stat moved;
  if (::fstatat(folder, aside.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!same_identity(moved, seen) && ::linkat(folder, aside.c_str(), folder, name.c_str(), 0) != 0) return;
  static_cast<void>(::unlinkat(folder, aside.c_str(), 0));
}

// A claim whose maker can no longer act on it. `now` is a file just made in
// the folder, whose times come from the same clock as the claim's.
bool abandoned(const std::string& text, const struct stat& claim, const struct stat& now) {
  LockHolder maker;
  if (stale(text, maker)) return true;
  return now.st_mtim.tv_sec - claim.st_mtim.tv_sec > claim_lifetime_seconds;
}

// Takes over the file judged stale, read as `text` with the identity `seen`.
TakeOver take_over(int folder, const std::string& name, const struct stat& seen, const std::string& text) {
  for (int number = 0; number < claim_numbers; ++number) {
    const std::string claim = name + ".take" + std::to_string(number);
    struct stat made {};
    if (link_new_file(folder, claim, made, Lasting::while_running)) {
      remove_if_unchanged(folder, name, seen, text);
      unlink_if_same(folder, claim.c_str(), made.st_dev, made.st_ino);
      return TakeOver::done;
    }
    if (errno != EEXIST) return TakeOver::failed;
    std::string claim_text;
    struct stat claim_st;
    if (!read_lock(folder, claim, claim_text, claim_st)) {
      return errno == ENOENT ? TakeOver::busy : TakeOver::failed;  // just given up, or not a claim
    }
    if (!abandoned(claim_text, claim_st, made)) return TakeOver::busy;
  }
  return TakeOver::failed;
}

// What a crash gives up, kept where a signal handler may read it.
struct HeldSlot {
  std::atomic<bool> used{false};
  int folder = -1;
  char name[slot_name_size] = {};
  dev_t device = 0;
  ino_t inode = 0;
};

std::array<HeldSlot, held_slots> held_slots_;

void remember(const HolderLockFile& lock) {
  if (lock.name.size() >= slot_name_size) return;
  for (HeldSlot& slot : held_slots_) {
    bool expected = false;
    if (!slot.used.compare_exchange_strong(expected, true)) continue;
    slot.folder = lock.folder;
    std::memcpy(slot.name, lock.name.c_str(), lock.name.size() + 1);
    slot.device = lock.device;
    slot.inode = lock.inode;
    return;
  }
}

void forget(const HolderLockFile& lock) {
  for (HeldSlot& slot : held_slots_) {
    if (slot.used.load() && slot.folder == lock.folder && slot.inode == lock.inode) {
      slot.folder = -1;
      slot.used.store(false);
    }
  }
}

}  // namespace

void set_after_move_aside_for_test(void (*hook)()) { after_move_aside.store(hook); }

HolderPlace place_of(const LockHolder& holder) { return place_seen_from(holder, this_process()); }

std::string program_of(pid_t pid) { return first_line_of("/proc/" + std::to_string(pid) + "/comm"); }

HolderLock take_holder_lock(int folder, const std::string& name, HolderLockFile& lock, LockHolder& holder) {
  int waits = 0;
  for (int attempt = 0; attempt < take_attempts;) {
    struct stat made;
    if (link_new_file(folder, name, made)) {
      lock.folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
      lock.name = name;
      lock.device = made.st_dev;
      lock.inode = made.st_ino;
      lock.owner = ::getpid();
      if (lock.folder < 0) {
        unlink_if_same(folder, name.c_str(), made.st_dev, made.st_ino);
        return HolderLock::failed;
      }
      remember(lock);
      return HolderLock::taken;
    }
    if (errno != EEXIST) return HolderLock::failed;
    std::string text;
    struct stat seen;
    if (!read_lock(folder, name, text, seen)) {
      if (errno != ENOENT) return HolderLock::failed;  // not a file of this user's
      ++attempt;                                       // its holder just gave it up
      continue;
    }
    holder = {};
    if (!stale(text, holder)) return HolderLock::held;
    switch (take_over(folder, name, seen, text)) {
      case TakeOver::done:
        ++attempt;  // whatever is there now is judged in turn
        break;
      case TakeOver::busy:
        if (++waits > claim_waits) {
          errno = EAGAIN;
          return HolderLock::failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waits, 50)));
        break;
      case TakeOver::failed:
        // A file this start cannot remove holds the lock as it is: the
        // player is told what it names.
        return HolderLock::held;
    }
  }
  errno = EAGAIN;
  return HolderLock::failed;
}

void release_holder_lock(HolderLockFile& lock) {
  if (lock.folder < 0) return;
  forget(lock);
  if (lock.owner == ::getpid()) unlink_if_same(lock.folder, lock.name.c_str(), lock.device, lock.inode);
  ::close(lock.folder);
  lock.folder = -1;
}

void give_up_holder_locks() {
  for (HeldSlot& slot : held_slots_) {
    if (slot.used.load()) unlink_if_same(slot.folder, slot.name, slot.device, slot.inode);
  }
}

}  // namespace nurax::platform
