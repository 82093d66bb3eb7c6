// Report files (the log, its ".log.ini", crash dumps): one rule for where
// they go, keeping the previous run's file as ".prev".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/file.h"
#include "platform/holder_lock_file.h"
#include "platform/state_folder.h"

namespace nurax {

// The folders tried after the one a path names.
struct ReportFolders {
  std::string exe_folder;  // the executable's folder, with its separator
  // The per-user state folder as its way was judged (platform::StateFolder):
  // made 0700 when missing, and written only where that way is fit.
  platform::StateFolder user_folder;
  // The folders of this process (its state folder judged once, at the first
  // call).
  static ReportFolders of_process();
};

// open_with_fallbacks with the folders of this process. Reading looks in
// the path's folder and the executable's only.
[[nodiscard]] bool open_report_file(File& file, const char* path, int mode);

// How opening a log file came out: for `not_kept`, neither the folders
// tried before could take it nor may the per-user folder, whose way is
// another user's to change (ReportFolders::user_folder's refusal says why):
// its lines go to standard error, as a copy's told at start do.
enum class LogFileOpen { opened, held_elsewhere, not_kept, failed };

// A log's holder file that keeps the log from this process, and what it
// names.
struct LogHolderFile {
  std::string log_path;
  std::string path;
  platform::LockHolder holder;
  platform::HolderPlace place = platform::HolderPlace::here;
};

// A log's own lock (open_log_file): a file named after the log with
// ".lock", flock'ed; where flock cannot serve (no lock service), a file
// named after the log with ".pid" that names its holder.
struct LogLock {
  platform::FileHandle file = platform::invalid_file_handle;
  platform::HolderLockFile holder;
  // Where the log is held elsewhere through a holder file: that file.
  std::optional<LogHolderFile> held_by;
};
// Gives the lock up (nothing when none is held) and forgets who held it.
void release_log_lock(LogLock& lock);

// open_report_file for a log file, which one process at a time may put
// aside and write: in each folder tried for writing, the log's own lock is
// taken before anything there is touched, and `lock` keeps it while the
// log is open. Where another process holds it, nothing is touched and no
// other folder is tried (held_elsewhere). Where no lock can be had at all
// (something under its names that cannot be replaced), the log is opened
// as it was before logs had locks.
[[nodiscard]] LogFileOpen open_log_file(File& file, const char* path, int mode, LogLock& lock);

// Tries the path's folder, then the executable's folder, then the per-user
// folder where its way is fit (made there relative to the folders judged on
// that way, never by its path). Reading stops after the executable's folder
// when that is known. Never the shared temporary folder or the current
// folder.
[[nodiscard]] bool open_with_fallbacks(File& file, const char* path, int mode, const ReportFolders& folders);

// folder + stem + extension, never through a symbolic link. Reading opens
// the existing file when nobody but this user or the superuser may change it
// or its folder (platform::is_trusted_file). Writing uses the folder only when this user owns it and
// nobody else may write to it, and always makes a new file, private to its
// owner (never one that exists already): this user's own previous file is
// first moved to stem + ".prev" + extension (replacing an older one); when
// the name is taken by anything else or the file cannot be made, numbered
// names are tried (open_unique).
[[nodiscard]] bool try_open_in_folder(File& file, std::string_view folder, std::string_view stem,
                                      std::string_view extension, int mode);

// stem + "_" + N + extension for N = 1 .. 101 written in base 36, each made
// new as try_open_in_folder makes files; false when none could be made.
[[nodiscard]] bool open_unique(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                               int mode);

// n in base 36 (0-9, a-z), without leading zeros.
void append_base36(std::string& out, std::uint32_t n);

// The allocation-free steps of writing a report in a folder held open; the
// crash handler takes them too. Names hold at most report_name_size - 1 bytes.
inline constexpr std::size_t report_name_size = 256;

// Moves this user's own regular file `name` to `previous`, replacing that;
// a link or another user's file under the name stays where it is.
void keep_previous_report(platform::FileHandle folder, const char* name, const char* previous);

// Makes stem + "_" + N + extension for N = 1 .. 101 new in the folder
// (platform::create_exclusive), calling `before_retry` (may be null) before
// every attempt but the first. The name made goes to `made`.
[[nodiscard]] platform::FileHandle create_numbered_report(platform::FileHandle folder, std::string_view stem,
                                                          std::string_view extension, int access,
                                                          char (&made)[report_name_size], void (*before_retry)());

}  // namespace nurax
