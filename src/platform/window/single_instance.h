// One running copy of the program: a named mutex held as a lock file in the
// user's runtime folder, and the channel through which a second copy's
// broadcast of a registered message reaches the running one.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace nurax::platform {

inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;

struct NamedMutex;
using HMUTEX = NamedMutex*;

// Creates the named mutex for this user. When another process holds it, a
// handle is still given and the last error (platform/system_error.h) is
// ERROR_ALREADY_EXISTS; otherwise it is 0. Null when the lock file cannot
// be made. The mutex is always owned by its first creator.
HMUTEX CreateMutexW(const void* security, BOOL initial_owner, const wchar_t* name);
BOOL CloseHandle(HMUTEX mutex);

// The folder of the lock files: $XDG_RUNTIME_DIR, else /tmp/nurax-<uid>.
std::string runtime_folder();

// For the message queue: the registered message of the name is received
// from other processes of this user (the first process to register it
// listens); sends reach that process; received messages are appended.
void listen_for_instances(const std::wstring& name, UINT message);
bool send_to_instances(const std::wstring& name, WPARAM wparam, LPARAM lparam);
void receive_from_instances(std::vector<MSG>& out);

}  // namespace nurax::platform
