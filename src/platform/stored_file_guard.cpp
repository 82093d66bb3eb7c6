/*
 * Keeps a copy of a file that was not read whole before a save replaces it, driven by the last
 * recorded finding.
 */
#include "platform/stored_file_guard.h"

#include "platform/whole_file.h"

namespace nurax::platform {

std::string StoredFileGuard::damaged_path(const std::string& path) { return path + ".damaged"; }

bool StoredFileGuard::before_save(const std::string& path, std::string& error, std::string& kept, FileSteps* steps) {
  kept.clear();
  if (found_ == Found::whole) return true;
  const std::string copy = damaged_path(host_path(path));
  std::string reason;
  switch (copy_whole_file(path, copy, reason, FileSteps::or_host(steps))) {
    case WholeFile::done:
      kept = copy;
      break;
    case WholeFile::absent:
      break;
    case WholeFile::failed:
      error = "'" + path + "' was " + (found_ == Found::damaged ? "damaged" : "unreadable") +
              " and cannot be kept aside, so it is not replaced: " + reason;
      // found_ is left unchanged, so the next save attempts the copy again.
      return false;
  }
  // Later saves then skip the copy and leave the kept one alone.
  found_ = Found::whole;
  return true;
}

}  // namespace nurax::platform
