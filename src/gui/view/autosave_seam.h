// The game desktop's autosave: writing the running sub-level to the player's
// saved-game file and restoring it (autosave.h).
#pragma once

namespace nurax::ob::gui {

class GameDesktop;

// How a reading of the autosave ended: restored; no file; a file a newer
// version of the game wrote, left as it is; or a file that failed.
enum class AutosaveRead { restored, absent, newer, failed };

// Failures are logged, never raised; the previous file stays.
void save_game(GameDesktop& desktop);
[[nodiscard]] AutosaveRead load_game(GameDesktop& desktop);

}  // namespace nurax::ob::gui
