/*
 * Reads, replaces and copies whole files through the FileSteps it is given. replace_whole_file()
 * and copy_whole_file() differ only in the Fill they hand to replace_with(), which owns the
 * temporary file from creation to rename or removal. Failures travel as a result plus a text built
 * from the last system error, so each text is made before a cleanup step can change that error.
 */
#include "platform/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace nurax::platform {

namespace {

constexpr std::size_t piece_size = 64 * 1024;

// Reads the last error at the moment of the call, so call it directly after the step that failed.
std::string reason(const std::string& what) { return what + ": " + error_text(last_error()); }

// One write may take only part of the bytes, so the rest is offered again until none is left.
// Empty input succeeds without a write.
bool write_all(FileSteps& steps, FileHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::int64_t n = steps.write(handle, bytes.data(), bytes.size());
    if (n <= 0) {
      // A write of nothing sets no error of its own; without this the reason would tell of some
      // earlier failure.
      if (n == 0) set_last_error(ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What a replacement writes into its open temporary file; false, with the
// reason in error, when it could not.
using Fill = std::function<bool(FileHandle handle, const std::string& temporary, std::string& error)>;

// A replacement in folders this copy leaves alone is passed over: nothing is
// written, though a save may answer as done.
enum class Replaced { done, passed_over, failed };

Replaced replace_with(const std::string& path, std::string& error, FileSteps& steps, unsigned mode, const Fill& fill) {
  const std::string target = host_path(path);
  if (target.empty() || target.back() == '/') {
    error = "no file name in '" + path + "'";
    return Replaced::failed;
  }
  // Asked before stale files are removed, so a folder left alone sees no deletion either.
  if (passes_over_save_set(target)) return Replaced::passed_over;
  remove_stale_temporary_files(target);
  std::string temporary;
  const FileHandle handle = create_temporary_file(steps, target, mode, temporary);
  if (handle == invalid_file_handle) {
    error = reason("cannot create '" + temporary + "'");
    return Replaced::failed;
  }
  bool written = fill(handle, temporary, error);
  // The content is flushed before the rename, so the new name does not reach the disk ahead of its
  // data.
  if (written && !steps.flush(handle)) {
    error = reason("cannot write '" + temporary + "'");
    written = false;
  }
  if (!written) {
    steps.close(handle);
    steps.remove(temporary);
    return Replaced::failed;
  }
  // A close can still report a failed write, so the target is replaced only after it succeeds. The
  // handle is not closed a second time on failure.
  if (!steps.close(handle)) {
    error = reason("cannot write '" + temporary + "'");
    steps.remove(temporary);
    return Replaced::failed;
  }
  if (!steps.rename(temporary, target)) {
    error = reason("cannot replace '" + target + "'");
    const std::uint32_t code = last_error();  // the rename's, for the caller to tell
    steps.remove(temporary);
    set_last_error(code);
    return Replaced::failed;
  }
  // The target is already replaced here, so the result of this flush does not change the answer.
  steps.flush_folder_of(target);
  return Replaced::done;
}

}  // namespace

WholeFile read_whole_file(const std::string& path, std::size_t max_size, std::string& bytes, std::string& error,
                          FileSteps& steps) {
  bytes.clear();
  const std::string source = host_path(path);
  const FileHandle handle = steps.open_read(source);
  if (handle == invalid_file_handle) {
    if (last_error() == ENOENT) return WholeFile::absent;
    error = reason("cannot open '" + source + "'");
    return WholeFile::failed;
  }
  std::string piece(piece_size, '\0');
  for (;;) {
    const std::int64_t n = steps.read(handle, piece.data(), piece.size());
    if (n < 0) {
      error = reason("cannot read '" + source + "'");
      break;
    }
    if (n == 0) {
      steps.close(handle);
      return WholeFile::done;
    }
    // Checked before appending, so bytes never grows past the cap. With a cap of 100000, a first
    // piece of 65536 fits; a second of 34464 just fits and one of 34465 fails.
    if (bytes.size() + static_cast<std::size_t>(n) > max_size) {
      error = "cannot read '" + source + "': larger than " + std::to_string(max_size) + " bytes";
      break;
    }
    bytes.append(piece, 0, static_cast<std::size_t>(n));
  }
  // Read errors and oversized files both end here; clearing keeps a caller from taking a partial
  // file for a whole one.
  steps.close(handle);
  bytes.clear();
  return WholeFile::failed;
}

bool replace_whole_file(const std::string& path, std::string_view bytes, std::string& error, FileSteps& steps,
                        unsigned mode) {
  // True also covers a target that was passed over, so it does not prove that the file exists.
  return replace_with(path, error, steps, mode, [&](FileHandle handle, const std::string& temporary, std::string& e) {
           if (write_all(steps, handle, bytes)) return true;
           e = reason("cannot write '" + temporary + "'");
           return false;
         }) != Replaced::failed;
}

WholeFile copy_whole_file(const std::string& from, const std::string& to, std::string& error, FileSteps& steps) {
  const std::string source = host_path(from);
  // The source is opened before the target is touched, so a missing source leaves no temporary
  // file behind.
  const FileHandle input = steps.open_read(source);
  if (input == invalid_file_handle) {
    if (last_error() == ENOENT) return WholeFile::absent;
    error = reason("cannot open '" + source + "'");
    return WholeFile::failed;
  }
  // The copy is no more open to others than the file.
  struct stat st;
  // The mask keeps the permission bits alone: a regular file's 0100640 becomes 0640. When the mode
  // cannot be read, the copy is open to its owner only.
  const unsigned mode = ::fstat(input, &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0600;
  const Replaced copied =
      replace_with(to, error, steps, mode, [&](FileHandle output, const std::string& temporary, std::string& e) {
        std::string piece(piece_size, '\0');
        for (;;) {
          const std::int64_t n = steps.read(input, piece.data(), piece.size());
          if (n == 0) return true;
          if (n < 0) {
            e = reason("cannot read '" + source + "'");
            return false;
          }
          // Only the n bytes just read are written, as the buffer keeps older bytes behind a short
          // piece: 150000 bytes go as 65536, 65536 and 18928.
          if (!write_all(steps, output, std::string_view(piece).substr(0, static_cast<std::size_t>(n)))) {
            e = reason("cannot write '" + temporary + "'");
            return false;
          }
        }
      });
  steps.close(input);
  if (copied == Replaced::passed_over) {
    // A copy passed over is none: nothing may count on it being there.
    error = "'" + host_path(to) + "' is not made: this copy of the game keeps nothing in its folders";
    return WholeFile::failed;
  }
  return copied == Replaced::done ? WholeFile::done : WholeFile::failed;
}

}  // namespace nurax::platform
