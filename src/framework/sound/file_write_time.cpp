/*
 * Turns a regular file's modification time into one nanosecond count, widening the seconds to 64
 * bits before multiplying so that the product fits.
 */
#include "framework/sound/file_write_time.h"

#include <sys/stat.h>

#include "platform/file_system.h"

namespace Lark {

bool GetFileWriteTime(const std::string& path, PakFileTime& time) {
  time = PakFileTime{};
  struct stat status {};
  if (::stat(nurax::platform::host_path(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  time = PakFileTime::FromUnixNanoseconds(std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec);
  return true;
}

}  // namespace Lark
