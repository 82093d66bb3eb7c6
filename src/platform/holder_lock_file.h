// A lock that holds where flock does not (a home on NFS without a lock
// service): a file naming its holder (host, boot and process), made whole
// under a temporary name and linked under the lock's name, which only one
// process can do. A file whose holder is gone from this host is stale and
// taken over; one of another host is never taken, as nothing here can tell
// whether its holder still runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace nurax::platform {

enum class HolderLock { taken, held, failed };

// A lock taken by take_holder_lock; the folder is held open while it is.
struct HolderLockFile {
  int folder = -1;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  pid_t owner = 0;  // a forked child does not release its parent's lock
};

// Takes the lock `name` in the open folder: taken (the lock is filled in and
// owns a duplicate of the folder's handle), held (by a live process, here or
// on another host), or failed (errno tells why: no links in this folder, a
// folder under the name).
[[nodiscard]] HolderLock take_holder_lock(int folder, const std::string& name, HolderLockFile& lock);
// Removes the file when it is still the lock's, and closes the folder.
void release_holder_lock(HolderLockFile& lock);

// Async-signal-safe: removes the lock files this process holds, so that a
// new start need not wait for this one to end (after a crash, while its
// report is made). The handles stay open.
void give_up_holder_locks();

}  // namespace nurax::platform
