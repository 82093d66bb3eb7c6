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

#include <string>
#include <vector>

namespace nurax::platform {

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

// Once the save set's folders are judged fit to write: the identity of each
// folder from the data and configuration roots down to the game's folders
// is kept, and of the player's own links among and below them that the
// judgement found (`links`: each with the folder it leads to, and the
// folders on the way to it), and of each other folder below them when a
// write first passes through it. Before every write there the folders on
// its way are compared with what was kept: one moved, or swapped for a
// link, or whose link now leads elsewhere (a folder on the way to where it
// leads exchanged, too), is written through no more, and `moved` is told.
void watch_save_set_folders(SaveSetMovedHandler moved, const std::vector<std::string>& links = {});

// This process removed the folder (and what it held) itself: a new one of
// that name is no swap.
void forget_save_set_folder(const std::string& path);

// True when the host path lies in the save set's folders and this process
// leaves them alone, or a folder on its way was moved since it was
// watched: the write, removal or new folder is passed over. Left alone, a
// folder on the way from a root down to them is not made either.
[[nodiscard]] bool passes_over_save_set(const std::string& path);

}  // namespace nurax::platform
