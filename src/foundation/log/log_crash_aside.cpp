/*
 * Prepares, while the program runs normally, what a signal handler needs to rename the main log
 * and give up the logs' locks. Handles and finished names lie in static storage, so the crash
 * functions need no allocation and no path handling, only atomic loads and system calls. The main
 * log's record is written once and then published by a flag, while lock handles come and go in
 * atomic slots.
 */
#include "foundation/log/log_crash_aside.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "foundation/files/path.h"

namespace nurax {

namespace {

constexpr std::size_t name_size = 256;

// Filled before it is published, read by a signal handler.
struct CrashedLog {
  int folder = -1;
  int file = -1;
  char name[name_size] = {};
  char kept_as[name_size] = {};
};

CrashedLog g_crashed_log;
std::atomic<bool> g_published{false};

// The handles of the logs' locks, plus one (0: a free slot).
constexpr std::size_t lock_slots = 8;
std::atomic<int> g_log_locks[lock_slots];

}  // namespace

void remember_main_log_for_crash(const File& file) {
  // The log is opened once a run; a file opened again later is not remembered.
  if (g_published.load()) return;
  std::string_view folder, stem, extension;
  split_path(file.path(), folder, stem, extension);
  const std::string name = join_path({}, stem, extension);
  const std::string kept_as = join_path({}, std::string(stem) + ".crash", extension);
  // The longer of the two names: when it fits with its terminating null, so does the other.
  if (kept_as.size() >= name_size) return;
  // The folder stays open, so the later rename works even if the working directory has changed.
  const int fd = ::open(folder.empty() ? "." : std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  g_crashed_log.folder = fd;
  g_crashed_log.file = file.handle();
  std::memcpy(g_crashed_log.name, name.c_str(), name.size() + 1);
  std::memcpy(g_crashed_log.kept_as, kept_as.c_str(), kept_as.size() + 1);
  // Set last, so that a handler that sees the flag also sees a filled record.
  g_published.store(true);
}

void keep_crashed_main_log() {
  if (!g_published.load()) return;
  const CrashedLog& log = g_crashed_log;
  struct stat named;
  struct stat open;
  if (::fstatat(log.folder, log.name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(log.file, &open) != 0) return;
  // The name may lead to another file by now; device and inode tell whether it is still the one
  // this run has open.
  if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) return;
  static_cast<void>(::renameat(log.folder, log.name, log.folder, log.kept_as));
}

void remember_log_lock_for_crash(platform::FileHandle lock) {
  for (std::atomic<int>& slot : g_log_locks) {
    int expected = 0;
    // Compares and stores in one step, so two threads cannot claim the same slot.
    if (slot.compare_exchange_strong(expected, lock + 1)) return;
  }
}

void forget_log_lock_at_crash(platform::FileHandle lock) {
  for (std::atomic<int>& slot : g_log_locks) {
    int expected = lock + 1;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

void give_up_log_locks_at_crash() {
  for (const std::atomic<int>& slot : g_log_locks) {
    const int lock = slot.load() - 1;
    // A free slot holds 0 and gives -1, which is skipped.
    if (lock >= 0) static_cast<void>(::flock(lock, LOCK_UN));
  }
}

}  // namespace nurax
