#include "foundation/files/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "platform/folders.h"
#include "platform/save_set.h"
#include "platform/secure_open.h"
#include "platform/system_error.h"

namespace nurax {

namespace {

constexpr std::uint32_t unique_attempts = 101;

bool writes(int mode) { return (mode & (file_mode::out | file_mode::trunc)) != 0; }
bool reads(int mode) { return (mode & file_mode::in) != 0; }
int access_of(int mode) { return reads(mode) ? O_RDWR : O_WRONLY; }

bool is_folder(const std::string& path) { return platform::path_status(path).directory; }

// The digits of n in base 36 into `out` (room for 7), without terminator;
// their count.
std::size_t format_base36(std::uint32_t n, char* out) {
  char digits[8];
  std::size_t count = 0;
  do {
    const std::uint32_t digit = n % 36;
    digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    n /= 36;
  } while (n != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Appends to a name being built, keeping it terminated; false when it does
// not fit.
bool append_name(char (&name)[report_name_size], std::size_t& length, std::string_view text) {
  if (text.size() >= report_name_size - length) return false;
  for (const char c : text) name[length++] = c;
  name[length] = '\0';
  return true;
}

enum class LockTaken { taken, held, none };

// A log's own lock in an open folder, into `lock`: held when another
// process has it; none when it cannot be had, which leaves the folder to
// the log as it was before logs had locks.
LockTaken take_log_lock(platform::FileHandle folder, std::string_view folder_path, const std::string& log_name,
                        LogLock& lock) {
  const platform::FileHandle fd = platform::open_lock_file(folder, (log_name + ".lock").c_str());
  if (fd == platform::invalid_file_handle) return LockTaken::none;
  if (platform::try_flock(fd) == 0) {
    lock.file = fd;
    return LockTaken::taken;
  }
  const int code = errno;
  ::close(fd);
  if (code == EWOULDBLOCK) return LockTaken::held;
  const std::string holder_name = log_name + ".pid";
  platform::LockHolder holder;
  switch (platform::take_holder_lock(folder, holder_name, lock.holder, holder)) {
    case platform::HolderLock::taken:
      return LockTaken::taken;
    case platform::HolderLock::held:
      lock.held_by = LogHolderFile{join_path(folder_path, log_name), join_path(folder_path, holder_name), holder,
                                   platform::place_of(holder)};
      return LockTaken::held;
    case platform::HolderLock::failed:
      break;
  }
  return LockTaken::none;
}

void log_retry() { default_log.message() << "can't create unique file, trying again" << '\n'; }

// A folder held open while a report is made in it, so that its check and
// the names made all refer to one folder, whatever happens to its path.
class HeldFolder {
 public:
  explicit HeldFolder(std::string_view path)
      : HeldFolder(path, platform::open_owned_folder(std::string(path).c_str())) {}
  // The folder at `path`, opened already (`fd`, which it takes).
  HeldFolder(std::string_view path, platform::FileHandle fd) : path_(path), fd_(fd) {
    if (fd_ == platform::invalid_file_handle) {
      const std::uint32_t error = platform::last_error();
      io::log_warning.message() << '\'' << path_
                                << "' is no folder that only this user may write to: " << platform::error_text(error)
                                << '\n';
    }
  }
  ~HeldFolder() {
    if (fd_ != platform::invalid_file_handle) ::close(fd_);
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool usable() const { return fd_ != platform::invalid_file_handle; }
  platform::FileHandle fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Opens in `file` the file just made as `name` (its handle `made`, which
  // is closed here), making sure the path still leads to it.
  bool adopt(File& file, platform::FileHandle made, std::string_view name, int mode) const {
    const std::uint32_t error = platform::last_error();
    const std::string path = join_path(path_, name);
    if (made == platform::invalid_file_handle) {
      io::log_error.message() << '\'' << path << "' open failed: " << platform::error_text(error) << '\n';
      return false;
    }
    const bool opened = file.open_path(path, mode) && platform::same_file(made, file.handle());
    ::close(made);
    if (!opened && file.is_open()) {
      io::log_error.message() << '\'' << path << "' was replaced while it was opened" << '\n';
      file.close_file();
    }
    return opened;
  }

  bool open_numbered(File& file, std::string_view stem, std::string_view extension, int mode) const {
    char made[report_name_size] = {};
    const platform::FileHandle fd = create_numbered_report(fd_, stem, extension, access_of(mode), made, log_retry);
    return adopt(file, fd, made, mode);
  }

 private:
  std::string path_;
  platform::FileHandle fd_;
};

LogFileOpen open_in_folders(File& file, const char* path, int mode, const ReportFolders& folders, LogLock* lock);
// One folder of open_in_folders; with `lock`, the log's own lock first.
LogFileOpen open_in_folder(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                           int mode, LogLock* lock);
// The same for writing, in a folder held open.
LogFileOpen write_in_folder(File& file, const HeldFolder& held, std::string_view stem, std::string_view extension,
                            int mode, LogLock* lock);

}  // namespace

ReportFolders ReportFolders::of_process() {
  ReportFolders folders;
  const std::string exe = platform::executable_path();
  folders.exe_folder = exe.substr(0, find_last_of(exe, "\\/"));
  folders.user_folder = platform::StateFolder::of_process();
  return folders;
}

bool open_report_file(File& file, const char* path, int mode) {
  if (writes(mode)) return open_with_fallbacks(file, path, mode, ReportFolders::of_process());
  // What is read (".log.ini") comes from the program's folder only, and
  // before the start has judged the way to the per-user folder.
  const std::string exe = platform::executable_path();
  return open_with_fallbacks(file, path, mode, ReportFolders{exe.substr(0, find_last_of(exe, "\\/")), {}});
}

bool open_with_fallbacks(File& file, const char* path, int mode, const ReportFolders& folders) {
  return open_in_folders(file, path, mode, folders, nullptr) == LogFileOpen::opened;
}

LogFileOpen open_log_file(File& file, const char* path, int mode, LogLock& lock) {
  return open_in_folders(file, path, mode, ReportFolders::of_process(), &lock);
}

void release_log_lock(LogLock& lock) {
  if (lock.file != platform::invalid_file_handle) ::close(lock.file);
  lock.file = platform::invalid_file_handle;
  platform::release_holder_lock(lock.holder);
  lock.held_by.reset();
}

bool try_open_in_folder(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                        int mode) {
  return open_in_folder(file, folder, stem, extension, mode, nullptr) == LogFileOpen::opened;
}

namespace {

LogFileOpen open_in_folders(File& file, const char* path, int mode, const ReportFolders& folders, LogLock* lock) {
  if (file.is_open() || path == nullptr) return LogFileOpen::failed;
  std::string_view folder, stem, extension;
  split_path(path, folder, stem, extension);

  if (!folder.empty()) {
    const LogFileOpen opened = open_in_folder(file, folder, stem, extension, mode, lock);
    if (opened != LogFileOpen::failed || reads(mode)) return opened;
  }
  if (!folders.exe_folder.empty()) {
    const LogFileOpen opened = open_in_folder(file, folders.exe_folder, stem, extension, mode, lock);
    if (opened != LogFileOpen::failed || reads(mode)) return opened;
  }
  const platform::StateFolder& user = folders.user_folder;
  if (!user.fit()) {
    // Another user may change what stands on its way: nothing is made there.
    return writes(mode) && !user.refusal().empty() ? LogFileOpen::not_kept : LogFileOpen::failed;
  }
  if (!writes(mode)) {
    return is_folder(user.path()) ? open_in_folder(file, user.path(), stem, extension, mode, lock)
                                  : LogFileOpen::failed;
  }
  if (platform::passes_over_save_set(user.path())) return LogFileOpen::failed;
  // Made and opened from the folders judged on its way.
  const HeldFolder held(user.path(), user.open(true));
  return write_in_folder(file, held, stem, extension, mode, lock);
}

LogFileOpen open_in_folder(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                           int mode, LogLock* lock) {
  file.set_owner_only(true);
  if (!writes(mode)) {
    // Read only from a folder nobody else may write to, as reports are
    // written only into one.
    const std::string path = join_path(folder, stem, extension);
    if (platform::path_status(path).exists) {
      if (const platform::FileTrust trust = platform::check_trusted_file(path); !trust.trusted) {
        io::log_warning.message() << '\'' << path << "' is not read: " << trust.reason() << '\n';
        return LogFileOpen::failed;
      }
    }
    return file.open_path(path, mode) ? LogFileOpen::opened : LogFileOpen::failed;
  }

  // A save set this copy leaves alone gets no report: the next folder does.
  if (platform::passes_over_save_set(std::string(folder))) return LogFileOpen::failed;
  return write_in_folder(file, HeldFolder(folder), stem, extension, mode, lock);
}

LogFileOpen write_in_folder(File& file, const HeldFolder& held, std::string_view stem, std::string_view extension,
                            int mode, LogLock* lock) {
  file.set_owner_only(true);
  if (!held.usable()) return LogFileOpen::failed;
  const std::string name = join_path({}, stem, extension);
  LogLock taken;
  if (lock != nullptr && take_log_lock(held.fd(), held.path(), name, taken) == LockTaken::held) {
    lock->held_by = std::move(taken.held_by);
    return LogFileOpen::held_elsewhere;
  }
  const std::string previous = join_path({}, std::string(stem) + ".prev", extension);
  keep_previous_report(held.fd(), name.c_str(), previous.c_str());
  const bool opened =
      held.adopt(file, platform::create_exclusive(held.fd(), name.c_str(), access_of(mode)), name, mode) ||
      (!reads(mode) && held.open_numbered(file, stem, extension, mode));
  if (opened && lock != nullptr) {
    *lock = std::move(taken);
  } else {
    release_log_lock(taken);
  }
  return opened ? LogFileOpen::opened : LogFileOpen::failed;
}

}  // namespace

bool open_unique(File& file, std::string_view folder, std::string_view stem, std::string_view extension, int mode) {
  file.set_owner_only(true);
  if (platform::passes_over_save_set(std::string(folder))) return false;
  const HeldFolder held(folder);
  return held.usable() && held.open_numbered(file, stem, extension, mode);
}

void append_base36(std::string& out, std::uint32_t n) {
  char digits[8];
  out.append(digits, format_base36(n, digits));
}

void keep_previous_report(platform::FileHandle folder, const char* name, const char* previous) {
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  // When this fails the name stays taken and a numbered name is made instead.
  static_cast<void>(::renameat(folder, name, folder, previous));
}

platform::FileHandle create_numbered_report(platform::FileHandle folder, std::string_view stem,
                                            std::string_view extension, int access, char (&made)[report_name_size],
                                            void (*before_retry)()) {
  for (std::uint32_t n = 1; n <= unique_attempts; ++n) {
    if (n > 1 && before_retry != nullptr) before_retry();
    char digits[8];
    const std::string_view number(digits, format_base36(n, digits));
    std::size_t length = 0;
    made[0] = '\0';
    if (!append_name(made, length, stem) || !append_name(made, length, "_") || !append_name(made, length, number) ||
        !append_name(made, length, extension)) {
      errno = ENAMETOOLONG;
      return platform::invalid_file_handle;
    }
    const platform::FileHandle fd = platform::create_exclusive(folder, made, access);
    if (fd != platform::invalid_file_handle) return fd;
  }
  return platform::invalid_file_handle;
}

}  // namespace nurax
