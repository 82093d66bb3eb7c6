// The lock file that stands in where flock fails: whatever a file under the
// lock's name holds, a start takes the lock (a stale or foreign-made file) or
// finds it held, and never fails on the file's contents alone.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "platform/holder_lock_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFolder folder;
  static const char* const name = "game.lock";
  if (!folder.Write(name, data, size)) return 0;
  const int handle = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return 0;
  nurax::platform::HolderLockFile lock;
  nurax::platform::LockHolder holder;
  const nurax::platform::HolderLock result = nurax::platform::take_holder_lock(handle, name, lock, holder);
  ::close(handle);
  if (result == nurax::platform::HolderLock::failed) __builtin_trap();
  if (result == nurax::platform::HolderLock::taken) nurax::platform::release_holder_lock(lock);
  return 0;
}
