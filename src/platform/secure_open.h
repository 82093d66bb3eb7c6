// Opening files and folders that another local user may have planted or may
// change: links are not followed where that matters, and what was opened is
// checked afterwards (kind, owner, permission bits, link count).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/private_group.h"

namespace nurax::platform {

// The functions that take `const char*`, but open_user_folder, allocate
// nothing and take no lock, so the crash handler may call them. Every
// function sets the last error (system_error.h) when it fails; a failed
// check gives EACCES.

// openat with O_CLOEXEC, tried again where a signal cut it short.
[[nodiscard]] FileHandle open_retrying(int folder, const char* path, int flags, mode_t mode = 0);
// Closes a handle that failed its check, keeping the check's error in
// errno; invalid_file_handle.
FileHandle refuse_open(FileHandle fd);

// Opens a folder (O_DIRECTORY; a link to it is followed, since what is
// checked is the folder opened) that this user owns and that neither its
// group nor others may write to.
[[nodiscard]] FileHandle open_owned_folder(const char* path);
// The same, except that a group that may write to the folder can be its
// owner's private group (is_private_group), as folders made under umask 002
// are: for the user's own data folders. A folder of the save set is reached
// as its writes are (open_save_set_folder), which takes the save set's lock
// and allocates: not for the crash handler.
[[nodiscard]] FileHandle open_user_folder(const char* path);
// The same for a folder that must be private: no link as its last
// component, and no group or other permission bits at all.
[[nodiscard]] FileHandle open_private_folder(const char* path);
// True while an open folder passes the checks of open_owned_folder.
[[nodiscard]] bool is_owned_folder(FileHandle folder);
// The folders named in `below` ("a/b", empty for `base` itself) reached
// from `base` one name at a time without following a link, each one that is
// missing made 0700 where `make`, each gone into only where it is this
// user's and only this user may write to it (is_owned_folder), and the last
// opened (O_RDONLY | O_DIRECTORY); -1 with errno set when it cannot be.
// Allocates nothing and takes no lock: the crash handler calls it.
[[nodiscard]] FileHandle open_folders_below(FileHandle base, const char* below, bool make);
// Whether nobody but this user or the superuser (who installs programs) may
// change a file: it and its folder are owned by one of them, others may write
// to neither, and a group that may write to either is its owner's private
// group (is_private_group). What the program takes from its own folder must
// be no one else's to plant.
struct FileTrust {
  bool trusted = false;
  // When not trusted: what another user may change ("'main.pak' in /opt/ostrel"
  // or "the folder /opt/ostrel of 'main.pak'") and who ("the members of group
  // staff (mode 0664)"); both empty when the file or folder could not be
  // examined, and then `error` tells why.
  std::string what;
  std::string who;
  int error = 0;

  // "<what> can be changed by <who>", or the error.
  [[nodiscard]] std::string reason() const;
};
// The path with every link on it followed; empty when it cannot be.
[[nodiscard]] std::string resolved_path(const std::string& path);
// A mode's permission bits as four octal digits ("0775").
[[nodiscard]] std::string mode_text(mode_t mode);
// Who besides its owner, whoever that is, may change what the status
// describes: "every user (mode 0777)", the members of a group that is not
// the owner's own ("the members of group staff (mode 0775)"), or nobody
// (empty).
[[nodiscard]] std::string writers_beside_owner(const struct stat& st, const AccountFiles& accounts = {});
// Who besides its owner (this user or the superuser) may change what the
// status describes: "user bob, its owner", "every user (mode 0777)" or "the
// members of group staff (mode 0775)"; empty when nobody may.
[[nodiscard]] std::string other_writers(const struct stat& st, const AccountFiles& accounts = {});
[[nodiscard]] FileTrust check_trusted_file(const std::string& path, const AccountFiles& accounts = {});
[[nodiscard]] bool is_trusted_file(const std::string& path);

// Creates `name` in the open folder with O_CREAT|O_EXCL|O_NOFOLLOW (an
// existing name or a link is never opened), readable and writable by its
// owner only, then checks it with is_own_single_file. `access` is O_WRONLY
// or O_RDWR.
[[nodiscard]] FileHandle create_exclusive(FileHandle folder, const char* name, int access);
// Opens the lock file `name` in the folder (one nobody else may write to),
// creating it: never through a link, and only a regular file of this user
// with one link. Anything else under the name (only root could have put it
// there) is removed and the file made anew. O_RDWR, for flock.
[[nodiscard]] FileHandle open_lock_file(FileHandle folder, const char* name);
// flock(LOCK_EX | LOCK_NB) on an open lock file: 0, or -1 with errno. For
// tests, NURAX_TEST_FLOCK_FAILS=1 in the environment makes it fail with
// ENOLCK, as on a file system without a lock service.
[[nodiscard]] int try_flock(FileHandle lock);
// True for a regular file owned by this user with exactly one link.
[[nodiscard]] bool is_own_single_file(FileHandle file);
// True when the two open handles are the same file.
[[nodiscard]] bool same_file(FileHandle a, FileHandle b);

// Creates the folder and its missing parents, each one made here private to
// the user (0700); true when the folder exists afterwards.
[[nodiscard]] bool make_private_folders(const std::string& folder);

}  // namespace nurax::platform
