// Files read and written whole: reads take regular files only, up to a cap;
// a replacement is written to a temporary file beside the target, flushed
// and renamed over it, so the old file or the new one is always whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_steps.h"

namespace nurax::platform {

// The permission bits of the files kept for a player (saves, recordings):
// theirs alone.
inline constexpr unsigned private_file_mode = 0600;

// The cap on whole-file reads of saved data and indexes.
inline constexpr std::size_t max_stored_file_size = std::size_t{16} << 20;

enum class WholeFile { done, absent, failed };

// Reads the whole file. absent only when there is no such file; any other
// failure to open or read it, and a file of more than max_size bytes, is
// failed with the reason (naming the file) in error.
[[nodiscard]] WholeFile read_whole_file(const std::string& path, std::size_t max_size, std::string& bytes,
                                        std::string& error, FileSteps& steps = FileSteps::host());

// Makes bytes the whole content of path, whose folder must exist; a new
// file gets the permission bits of mode less the umask. Leftover temporary
// files of path from processes that no longer run are removed first. False,
// with the reason in error, when any step fails: path is then as it was and
// the temporary file is gone.
[[nodiscard]] bool replace_whole_file(const std::string& path, std::string_view bytes, std::string& error,
                                      FileSteps& steps = FileSteps::host(), unsigned mode = 0666);

// Makes the content of from the whole content of to in the same way, a
// piece at a time (no cap: nothing is held whole), with from's permission
// bits less the umask. absent when from does not exist; failed, with the
// reason in error, when it cannot be read or to cannot be written (to is
// then as it was), and when to lies in folders this copy leaves alone
// (passes_over_save_set): a copy passed over is none.
[[nodiscard]] WholeFile copy_whole_file(const std::string& from, const std::string& to, std::string& error,
                                        FileSteps& steps = FileSteps::host());

}  // namespace nurax::platform
