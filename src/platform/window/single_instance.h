// One running copy of the program: a named mutex held as a lock file beside
// the user's saves, and a socket in the user's private runtime folder through
// which a second copy's broadcast of a registered message reaches the running
// one in the same session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/holder_lock_file.h"
#include "platform/win_types.h"

namespace nurax::platform {

inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;

struct NamedMutex;
using HMUTEX = NamedMutex*;

// Creates the named mutex for this user and save set. When another process
// holds it, a handle is still given and the last error
// (platform/system_error.h) is ERROR_ALREADY_EXISTS; otherwise it is 0. Null
// when no lock can be had (the last error then tells why; never
// ERROR_ALREADY_EXISTS). The lock is a flock on the lock file; where flock
// cannot be had on it (no lock service, a folder under its name) it is a
// file naming its holder (platform/holder_lock_file.h). The lock file lies in the game's per-user data
// folder (Lark::GetAppDataFolder, made when missing, used only when this
// user owns it and nobody else may write to it), so that every session of
// the user that plays on those saves meets it, whatever its runtime folder.
// It is opened without following a link, and anything but a regular file of
// this user with one link under its name is replaced. The mutex is always
// owned by its first creator.
HMUTEX CreateMutexW(const void* security, BOOL initial_owner, const wchar_t* name);
BOOL CloseHandle(HMUTEX mutex);

// Who holds a mutex that CreateMutexW found held, where its lock is a file
// naming its holder; nothing for a flock, whose holder nobody can name.
struct MutexHolder {
  std::string file;  // the holder's file, by its full path
  std::string host;
  pid_t process = 0;    // as numbered in the holder's own pid namespace
  std::string program;  // the process's name, where it runs in this namespace and can be seen
  HolderPlace place = HolderPlace::here;

  bool operator==(const MutexHolder&) const = default;
};
[[nodiscard]] std::optional<MutexHolder> mutex_holder(HMUTEX mutex);

// Why CreateMutexW gave no lock for the name, in words a player can act on:
// what stands in the way and what to do about it, or else the error's text.
[[nodiscard]] std::string no_lock_reason(const wchar_t* name, std::uint32_t error);

// Async-signal-safe: gives up the locks of this process's mutexes and
// listeners (their handles stay open), so that after a crash a new start
// plays, and is not sent to this copy, while this one waits for its report.
void give_up_instance_at_crash();

// The folder of the sockets: $XDG_RUNTIME_DIR when it is a
// private folder of this user (a directory it owns, without group or other
// permission bits, not a link), else the folder "run" in the per-user state
// folder (platform/folders.h), made private when missing and checked the
// same way; never a shared folder. Empty when neither passes.
std::string runtime_folder();

// For the message queue: the registered message of the name is received
// from other processes of this user (the first process to ask listens, on a
// socket in the runtime folder); sends reach that process, and
// only from the same runtime folder, the same session, where its window can
// be raised; received messages are appended, at most 16 datagrams per
// listener and call. Listening again for a name whose socket senders no
// longer reach (removed, replaced, or in another runtime folder) listens anew.
void listen_for_instances(const std::wstring& name, UINT message);
bool send_to_instances(const std::wstring& name, WPARAM wparam, LPARAM lparam);
void receive_from_instances(std::vector<MSG>& out);

}  // namespace nurax::platform
