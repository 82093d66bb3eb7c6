/*
 * Detects changes to a file by comparing its write time with the last one seen, each time it is
 * asked.
 */
#include "framework/resource/resource_file_watch.h"

#include <sys/stat.h>

#include "platform/file_system.h"

namespace Lark {

std::uint64_t FileWriteTime(const std::string& path) {
  struct stat info {};
  if (::stat(nurax::platform::host_path(path).c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
         static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
}

void ResourceFileWatch::SetPath(const std::string& path) {
  mPath = path;
  // Takes the present time as the baseline, so setting a path does not itself count as a change.
  if (!mPath.empty()) mLastWrite = FileWriteTime(mPath);
}

void ResourceFileWatch::Check() {
  if (mPath.empty()) return;
  const std::uint64_t now = FileWriteTime(mPath);
  if (now == mLastWrite) return;
  // Stored before the callback runs, so one change is reported once.
  mLastWrite = now;
  if (mCallback) mCallback();
}

}  // namespace Lark
