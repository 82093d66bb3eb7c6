// The game desktop's autosave: writing the running sub-level to the player's
// saved-game file and restoring it (autosave.h).
#pragma once

namespace nurax::ob::gui {

class GameDesktop;

// Failures are logged, never raised; the previous file stays.
void save_game(GameDesktop& desktop);
// True when the Game was restored from the file.
[[nodiscard]] bool load_game(GameDesktop& desktop);

}  // namespace nurax::ob::gui
