// What the last reading of a stored file found, and what that asks of the
// next save: a file not read whole is first copied to "<name>.damaged", once,
// and when that copy cannot be made the save must not replace the file.
#pragma once

#include <string>

#include "platform/file_steps.h"

namespace nurax::platform {

class StoredFileGuard {
 public:
  // A missing file was read whole: there is nothing to keep.
  enum class Found { whole, damaged, unreadable };

  void set(Found found) { found_ = found; }
  Found found() const { return found_; }

  // Where a damaged or unreadable file is kept.
  static std::string damaged_path(const std::string& path);

  // Before a save replaces path: true when it may go on. After a damaged or
  // unreadable read the file is first copied to damaged_path (kept then
  // names the copy; a file gone since needs none) and the guard is clear;
  // false, with the reason in error, when the copy cannot be made. Null
  // steps are the host's.
  [[nodiscard]] bool before_save(const std::string& path, std::string& error, std::string& kept,
                                 FileSteps* steps = nullptr);

 private:
  Found found_ = Found::whole;
};

}  // namespace nurax::platform
