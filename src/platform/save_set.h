// The player's save set: what the game keeps in its per-user data folder
// (players, saved games, statistics, settings, properties, "grm.dat") and
// its per-user configuration folder ("registry.dat"). Only one copy of the
// game may write it, into folders that are the user's own; a copy that may
// not (a screen saver beside a playing copy, folders that others may change)
// plays without saving: every write there is passed over as if it were done,
// so that nothing of that copy's reaches the files.
#pragma once

#include <string>

namespace nurax::platform {

// From now on this process writes nothing into the save set's folders
// (the per-user data and configuration folders of the game, as they are
// now).
void leave_save_set_alone();
[[nodiscard]] bool save_set_left_alone();

// True when the host path lies in the save set's folders and this process
// leaves them alone: the write, removal or new folder is passed over.
[[nodiscard]] bool passes_over_save_set(const std::string& path);

}  // namespace nurax::platform
