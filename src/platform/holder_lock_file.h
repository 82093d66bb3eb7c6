// A lock that holds where flock does not (a home on NFS without a lock
// service): a file naming its holder (host, boot, process and its pid
// namespace), made whole under a temporary name and linked under the lock's
// name, which only one process can do. A file whose holder is gone from this
// host is stale and taken over, by one start at a time (each under a claim,
// "<name>.take<N>", a holder file of its own), so that a start never removes
// a file another start has made meanwhile; one of another host, or of another pid
// namespace of this host (a sandbox, a container), is never taken, as nothing
// here can tell whether its holder still runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace nurax::platform {

enum class HolderLock { taken, held, failed };

// Who holds a lock, as its file names it: one field a line, in this order.
// Files of older builds end after `started`; their holder is judged as one
// of this pid namespace, as those builds did.
struct LockHolder {
  std::string host;
  std::string boot;  // the kernel's boot id
  pid_t pid = 0;
  std::string started;        // the process's start time since boot, in clock ticks
  std::string pid_namespace;  // what /proc/self/ns/pid names ("pid:[4026531836]"); may be empty
};

// Where a holder runs as seen from this process. Process numbers mean the
// same only within one pid namespace of one host.
enum class HolderPlace { here, other_pid_namespace, other_host };
[[nodiscard]] HolderPlace place_of(const LockHolder& holder);

// The name of a process of this pid namespace (its "comm"); empty when it
// cannot be seen.
[[nodiscard]] std::string program_of(pid_t pid);

// A lock taken by take_holder_lock; the folder is held open while it is.
struct HolderLockFile {
  int folder = -1;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  pid_t owner = 0;  // a forked child does not release its parent's lock
};

// Takes the lock `name` in the open folder: taken (the lock is filled in and
// owns a duplicate of the folder's handle), held (by a live process, here, in
// another pid namespace or on another host: `holder` names it), or failed
// (errno tells why: no links in this folder; EEXIST for something under the
// name that is not a file of this user's, ELOOP for a link there).
[[nodiscard]] HolderLock take_holder_lock(int folder, const std::string& name, HolderLockFile& lock,
                                          LockHolder& holder);
// Removes the file when it is still the lock's, and closes the folder.
void release_holder_lock(HolderLockFile& lock);

// Async-signal-safe: removes the lock files this process holds, so that a
// new start need not wait for this one to end (after a crash, while its
// report is made). The handles stay open.
void give_up_holder_locks();

}  // namespace nurax::platform
