// What another user could change on the way to the folders the game keeps
// for this user: the folders above them up to the user's home (up to the
// root of the file system for those outside it), the folders themselves,
// and the folders on the way to where a link of the user's leads. A folder
// others may write to lets them hide the player's files or put their own in
// their place, and a folder or a link of theirs is written through: the
// game writes nothing there. Nor where the way to them cannot be followed
// at all (a loop of links, a link to nothing, a folder the player may not
// enter): the game's files there can be neither read nor made.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/private_group.h"
#include "platform/save_set.h"

namespace nurax::platform {

struct ForeignEntry {
  enum class Kind {
    folder,         // the user's (or the superuser's), but others may write to it
    link,           // another user's link
    others_folder,  // another user's folder
    own_link,       // the user's link to a folder others may change
    unreachable,    // where the way to the game's folders cannot be followed
    others_file,    // another user's file in the save set, or where the user's link there leads
    not_a_file      // a named pipe, socket or device where the game reads its files
  };
  // Why an unreachable way ends there.
  enum class Cause {
    none,
    too_many_links,  // a chain of more links than the kernel follows
    link_loop,       // a link met again while it is followed
    leads_nowhere,   // a link whose target is not there
    may_not_enter,   // a folder the user may not pass through
    not_a_folder,    // something else where a folder is to be
    not_a_file,      // the user's link at a file's own name leads to no file
    failed           // any other error (`error`)
  };
  std::string path;
  Kind kind = Kind::folder;
  // What stands there, for not_a_file (S_IFIFO, S_IFSOCK, S_IFCHR, S_IFBLK),
  // and whether it is the user's own.
  mode_t type = 0;
  bool yours = false;
  Cause cause = Cause::none;
  int error = 0;
  // Who may change it (for own_link: the folder it leads to), in
  // other_writers' words ("the members of group staff (mode 0775)"); for
  // another user's folder its owner and then any group or everyone else
  // who may ("user bob, its owner, and the members of group staff (mode
  // 0775)").
  std::string who;
  // Its owner (for own_link: the owner of the folder it leads to), as the
  // user file names it ("bob", else the number).
  uid_t owner = 0;
  std::string owner_name;
  // Who besides its owner may change it ("every user (mode 0777)"); empty
  // when nobody may.
  std::string also;
  // Whether the user may carry out the command that puts it right: chmod
  // on a folder of theirs, mv or rm of an entry in a folder of theirs.
  bool may_fix = false;
  // A folder on the way to where a link of the user's leads: that link,
  // and whether the user may remove it (it stands in a folder of theirs).
  std::string through;
  bool through_removable = false;
  // The environment variable that names the root it lies on the way to
  // ("XDG_DATA_HOME"): how the user chooses a folder of their own instead.
  std::string variable;
  // The file of the save set the game does not read for what is told: the
  // other user's file itself, or the user's link at a file's own name
  // whose way is told. Empty for the rest.
  std::string unread;
};

// A root of the save set and the variable that names it.
struct SaveSetRoot {
  std::string path;
  std::string variable;
};

// Where the save set lies: `sub` ("Tavrisk/Ostrel") below each root (the
// data and configuration roots). The folders from below `home` down to a
// root that lies in it are judged too; for a root elsewhere, the folders
// above it up to the root of the file system.
struct SaveSetFolders {
  std::string home;
  std::vector<SaveSetRoot> roots;
  std::string sub;
  // Whose saves they are: this process's user unless a test says otherwise.
  uid_t user = ::geteuid();
  // The folders the game keeps its files in below its folder in a root
  // ("<root>/Tavrisk/Ostrel/tavrisk/saves"), as the game names them. The
  // way to each is walked and judged as the way to the game's folder is:
  // one that cannot be reached is told, one not there yet is made later.
  std::vector<std::string> kept;
};

// What one walk of the save set found.
struct SaveSetSurvey {
  // The folders above and in the save set that someone besides this user or
  // the superuser may change (other_writers; a group that is its owner's own
  // is fine), and the links among them that are not this user's own. A link
  // of this user's counts as the folder it leads to (owner and modes), and
  // the folders above that one, up to the home when it lies in it, else up
  // to the root of the file system, are judged as those above a root
  // outside the home: there a folder only the superuser or this user may
  // change passes, and so does a sticky one (as /tmp) of theirs whose entry
  // on the way is this user's or the superuser's (nobody else may rename or
  // remove it). Below the game's folder nothing is walked through a link
  // but the player's own on the way to a folder the game keeps, whose
  // folder is listed as a plain one there would be.
  //
  // Where the game reads files (its folder, the folders it keeps and those
  // on the way to them, wherever the player's links lead them), and for the
  // leftovers of killed saves it removes anywhere below, a file of another
  // user's (neither this user's nor the superuser's) is told, whatever its
  // name or count of links, and so is a named pipe, a socket or a device,
  // whoever's it is. Everywhere below, a link at a file's own name is told
  // unless it is this user's and leads, hop by hop as a link to a folder,
  // to a file of theirs in a folder nobody else may change: that one is
  // judged (read and saved as that file, the link kept). Not looked at:
  // what cannot be read below the game's folders off the ways to the
  // folders it keeps there; missing folders are none, but the way to the
  // game's folders, or to one it keeps, that cannot be followed is
  // (unreachable: the link or folder where it ends).
  std::vector<ForeignEntry> foreign;
  // The game's folders (a root with `sub`, as named, and the folders it
  // keeps below it) that the walk could not reach: its way ended at
  // something told (an entry above says what), not at a folder that is not
  // there yet.
  std::vector<std::string> unreached;
  // This user's links to folders on the way to and in the save set, for the
  // watch during play to keep where they lead from the start.
  std::vector<std::string> own_links;
  // The folders from the home (or the root of the file system) down to the
  // game's folders, as far as they are there, and those the player's links
  // in them lead to, each held open as the walk judged it under the path
  // the game names it by (through the player's links, wherever they stand
  // on the way): the save set is written relative to them
  // (watch_save_set_folders). And the player's links at a file's own name
  // judged, each with the folder of the file it leads to.
  std::vector<JudgedFolder> judged;
  // The folders the game keeps (or, where one is not there yet, the folder
  // it would be made in) that the player may enter but not write to, as the
  // game names them, each with the error a write there would meet (EACCES,
  // EROFS).
  std::vector<std::pair<std::string, int>> unwritable;
  // The temporary files that killed saves left in the save set (see
  // temporary_files.h), for the copy that holds the lock to remove.
  std::vector<std::string> stale_temporary_files;
  // The entries listed in the save set's folders.
  long long entries = 0;
};

[[nodiscard]] SaveSetSurvey survey_save_set(const SaveSetFolders& folders, const AccountFiles& accounts = {});

// The game's save set under `home`: its data and configuration roots, each
// with the variable that names it, the game's folder in them, and the
// folders the game keeps below it (`kept`, see SaveSetFolders).
[[nodiscard]] SaveSetFolders game_save_set_folders(const std::string& home, std::vector<std::string> kept = {});

// The entry as the player is told it, with what puts it right: a command
// only where the player may carry it out (chmod on a folder of theirs, mv or
// rm of what stands in a folder of theirs); for a folder of another user or
// of the superuser, whose it is and who else may change it, and a folder of
// the player's own to keep the game's folders in instead.
[[nodiscard]] std::string foreign_entry_text(const ForeignEntry& entry);

}  // namespace nurax::platform
