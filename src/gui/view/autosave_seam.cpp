#include "gui/view/autosave_seam.h"

#include "gui/view/autosave.h"

namespace nurax::ob::gui {

// write_autosave logs its failures.
void save_game(GameDesktop& desktop) { static_cast<void>(write_autosave(desktop)); }

AutosaveRead load_game(GameDesktop& desktop) { return read_autosave(desktop); }

}  // namespace nurax::ob::gui
