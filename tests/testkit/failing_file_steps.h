// File steps that fail as a failing disk, a file the user may not read or a
// full disk would have it. Tests run as root, so permissions cannot make a
// read fail; these steps can.
#pragma once

#include <cerrno>
#include <set>
#include <string>

#include "platform/file_steps.h"
#include "platform/system_error.h"

namespace nurax::test {

class UnreadableFiles : public platform::FileSteps {
 public:
  // Where the failure strikes: opening the file, or reading it once open.
  enum class At { open, read };

  // Files whose path ends with name fail, with code as the last error.
  explicit UnreadableFiles(std::string name, At at = At::open, int code = EIO)
      : name_(std::move(name)), at_(at), code_(code) {}

  // Reads succeed again (a transient error that went away).
  void heal() { healed_ = true; }

  platform::FileHandle open_read(const std::string& path) override {
    if (strikes(path) && at_ == At::open) {
      platform::set_last_error(static_cast<std::uint32_t>(code_));
      return platform::invalid_file_handle;
    }
    const platform::FileHandle handle = FileSteps::open_read(path);
    if (strikes(path) && handle != platform::invalid_file_handle) failing_.insert(handle);
    return handle;
  }
  std::int64_t read(platform::FileHandle handle, void* buffer, std::size_t size) override {
    if (failing_.count(handle) != 0 && !healed_) {
      platform::set_last_error(static_cast<std::uint32_t>(code_));
      return -1;
    }
    return FileSteps::read(handle, buffer, size);
  }
  bool close(platform::FileHandle handle) override {
    failing_.erase(handle);
    return FileSteps::close(handle);
  }

 private:
  bool strikes(const std::string& path) const {
    return !healed_ && path.size() >= name_.size() &&
           path.compare(path.size() - name_.size(), name_.size(), name_) == 0;
  }

  std::string name_;
  At at_;
  int code_;
  bool healed_ = false;
  std::set<platform::FileHandle> failing_;
};

// Every write fails as on a full disk while full is set.
class FullDisk : public platform::FileSteps {
 public:
  std::int64_t write(platform::FileHandle handle, const void* data, std::size_t size) override {
    if (!full) return FileSteps::write(handle, data, size);
    platform::set_last_error(ENOSPC);
    return -1;
  }

  bool full = true;
};

}  // namespace nurax::test
