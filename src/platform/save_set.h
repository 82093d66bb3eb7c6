// The player's save set: what the game keeps in its per-user data folder
// (players, saved games, statistics, settings, properties, "grm.dat") and
// its per-user configuration folder ("registry.dat"). Only one copy of the
// game may write it, into folders that are the user's own; a copy that may
// not (a screen saver beside a playing copy, folders that others may change)
// plays without saving: every write there is passed over as if it were done,
// so that nothing of that copy's reaches the files.
//
// Every write, removal, rename, new folder or new file of this process in
// those folders asks passes_over_save_set first: it is the one gate.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace nurax::platform {

// A folder of the save set, or on the way to it, reached at start one name
// at a time without following links and judged there, held open for the
// session (copies share the handle): the save set is written relative to
// it, so that no exchange of a name on the way after the start can send a
// write elsewhere. `path` is the folder as the game names it (through any
// link of the player's).
class JudgedFolder {
 public:
  // Takes the open handle.
  JudgedFolder(std::string path, int handle);
  // Shares it.
  JudgedFolder(std::string path, std::shared_ptr<const int> handle);
  // The player's link at a file's own name (`path`), judged to lead to a
  // file of the player's: `handle` is the folder of that file, judged as the
  // player's, and `file` its name there. The file is read and saved there,
  // the link kept.
  JudgedFolder(std::string path, std::shared_ptr<const int> handle, std::string file);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] int handle() const { return *handle_; }
  [[nodiscard]] const std::shared_ptr<const int>& shared_handle() const { return handle_; }
  // Empty for a folder.
  [[nodiscard]] const std::string& file() const { return file_; }

 private:
  std::string path_;
  std::shared_ptr<const int> handle_;
  std::string file_;
};

// What the start's judgement hands to the watch: the player's own links on
// the way to and in the save set, and the folders judged.
struct JudgedSaveSet {
  std::vector<std::string> links;
  std::vector<JudgedFolder> folders;
};

// From now on this process writes nothing into the save set's folders
// (the per-user data and configuration folders of the game, as they are
// now).
void leave_save_set_alone();
[[nodiscard]] bool save_set_left_alone();

// Told, once, of the folder found moved or replaced (by a link, say) since
// the save set's folders were judged, and of where the saves written
// through it were (no '/' at its end): the folder the player's own link led
// to when the folder is such a link, else the game's folder as it was
// reached, through any link of the player's above it. From then on the save
// set is left alone. Called on the thread of the write that found it.
using SaveSetMovedHandler = void (*)(const std::string& folder, const std::string& saves_were);

// Told, once, of a folder of the save set (or on the way to it) that the
// way to a read or a write met unfit to pass through during play, and why:
// `who` besides the player may change it, in other_writers' words ("user
// bob, its owner"), or empty where a link or something else stands in a
// folder's place. `saves_were` as for SaveSetMovedHandler. Nothing is read
// there, and from then on the save set is left alone. Called on the thread
// of the read or write that found it.
using SaveSetRefusedHandler = void (*)(const std::string& folder, const std::string& who,
                                       const std::string& saves_were);

// Once the save set's folders are judged fit to write: the identity of each
// folder from the data and configuration roots down to the game's folders
// is kept, and of the player's own links among and below them that the
// judgement found (`links`: each with the folder it leads to, and the
// folders on the way to it), and of each other folder below them when a
// write first passes through it. Before every write there the folders on
// its way are compared with what was kept: one moved, or swapped for a
// link, or whose link now leads elsewhere (a folder on the way to where it
// leads exchanged, too), is written through no more, and `moved` is told.
// From then on every write of a path in the save set's folders (or of a
// folder on the way to them) is made relative to the deepest of `folders`
// that holds it (save_set_place); without them, by the path. A folder below
// them that such a read or write cannot pass through is told to `refused`.
void watch_save_set_folders(SaveSetMovedHandler moved, const std::vector<std::string>& links = {},
                            const std::vector<JudgedFolder>& folders = {}, SaveSetRefusedHandler refused = nullptr);

// This process removed the folder (and what it held) itself: a new one of
// that name is no swap.
void forget_save_set_folder(const std::string& path);

// Where a write or a read of the host path is made: the folder that holds
// it, open, and its last name there. In the save set's folders (and for a
// folder on the way to them) that folder is reached from the deepest folder
// judged at start that holds it, one name at a time without following a
// link, each folder met there the user's own (or the superuser's), and a
// link at the last name is not followed either (judged()); elsewhere, or
// before the watch, it is the path itself from the current folder. The
// player's link at a file's own name judged at start is the exception: the
// place is the file it leads to, and a temporary file of that name's (see
// temporary_files.h) lies beside that file, so that a save renamed over it
// keeps the link.
class SaveSetPlace {
 public:
  SaveSetPlace(const SaveSetPlace&) = delete;
  SaveSetPlace& operator=(const SaveSetPlace&) = delete;
  ~SaveSetPlace();

  // False when the folder could not be reached: the last error says why.
  [[nodiscard]] explicit operator bool() const { return folder_ != -1; }
  // For the *at functions: an open folder, or AT_FDCWD.
  [[nodiscard]] int folder() const { return folder_; }
  [[nodiscard]] const char* name() const { return name_.c_str(); }
  // Reached from a folder judged at start: a link at the last name is not
  // followed (O_NOFOLLOW, AT_SYMLINK_NOFOLLOW).
  [[nodiscard]] bool judged() const { return base_ != nullptr; }
  // The path lies in the save set's folders, judged or left alone: a file
  // there is the player's only when it is theirs (players_file).
  [[nodiscard]] bool in_save_set() const { return in_save_set_; }

 private:
  friend SaveSetPlace save_set_place(const std::string& path);
  SaveSetPlace(int folder, bool owned, std::string name, std::shared_ptr<const int> base, bool in_save_set);

  int folder_;
  bool owned_;
  std::string name_;
  std::shared_ptr<const int> base_;  // keeps a judged folder open while its handle is used
  bool in_save_set_;
};

[[nodiscard]] SaveSetPlace save_set_place(const std::string& path);

// Whether the file opened at the place (its status `opened`) may be read or
// written as the player's: anywhere outside the save set's folders; in them
// only a file of the player's own or of the superuser's, whatever its name
// or its count of links. Another user's file there was told at start.
[[nodiscard]] bool players_file(const SaveSetPlace& at, const struct stat& opened);

// The folder at the host path, opened (O_DIRECTORY) as save_set_place
// reaches it; -1, with the last error set, when it cannot be. The caller
// closes it.
[[nodiscard]] int open_save_set_folder(const std::string& path);

// True when the host path lies in the save set's folders and this process
// leaves them alone, or a folder on its way was moved since it was
// watched: the write, removal or new folder is passed over. Left alone, a
// folder on the way to them (above their roots too) is not made either.
[[nodiscard]] bool passes_over_save_set(const std::string& path);

}  // namespace nurax::platform
