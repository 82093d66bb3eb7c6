// Lark::ResourceFileWatch: one source file of a resource and the callback
// that reloads the resource when the file's last-write time moves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Lark {

// The file's last-write time in nanoseconds; 0 when it is not on the disk
// (a file held only in the archive never changes).
std::uint64_t FileWriteTime(const std::string& path);

class ResourceFileWatch {
 public:
  void SetPath(const std::string& path);
  void SetCallback(std::function<void()> callback) { mCallback = std::move(callback); }
  // Calls the callback when the time differs from the one last seen.
  void Check();

  const std::string& GetPath() const { return mPath; }

 private:
  std::function<void()> mCallback;
  std::string mPath;
  std::uint64_t mLastWrite = 0;
};

}  // namespace Lark
