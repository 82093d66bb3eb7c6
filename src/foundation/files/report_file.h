// Report files (the log, its ".log.ini", crash dumps): one rule for where
// they go, keeping the previous run's file as ".prev".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file.h"

namespace nurax {

// The folders tried after the one a path names.
struct ReportFolders {
  std::string exe_folder;   // the executable's folder, with its separator
  std::string user_folder;  // the per-user state folder, created 0700 when missing
  // The folders of this process.
  static ReportFolders of_process();
};

// open_with_fallbacks with the folders of this process.
[[nodiscard]] bool open_report_file(File& file, const char* path, int mode);

// Tries the path's folder, then the executable's folder (for writing, only
// when writable), then the per-user folder. Reading stops after the
// executable's folder when that is known. Never the shared temporary folder
// or the current folder.
[[nodiscard]] bool open_with_fallbacks(File& file, const char* path, int mode, const ReportFolders& folders);

// folder + stem + extension, created private to its owner and never through
// a symbolic link. For writing, an existing file is first moved to
// stem + ".prev" + extension (replacing an older one); when the file cannot
// be made, numbered names are tried (open_unique).
[[nodiscard]] bool try_open_in_folder(File& file, std::string_view folder, std::string_view stem,
                                      std::string_view extension, int mode);

// stem + "_" + N + extension for N = 1 .. 101 written in base 36; the result
// of the last attempt.
[[nodiscard]] bool open_unique(File& file, std::string_view folder, std::string_view stem, std::string_view extension,
                               int mode);

// n in base 36 (0-9, a-z), without leading zeros.
void append_base36(std::string& out, std::uint32_t n);

}  // namespace nurax
