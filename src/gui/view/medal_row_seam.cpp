/*
 * Builds a MedalRow on the application's sound output, handing it out as a MedalRowPort.
 */
#include "gui/view/medal_row_seam.h"

#include "gui/view/desktop_sounds.h"
#include "gui/view/medal_row.h"

namespace nurax::ob::gui {

std::unique_ptr<MedalRowPort> make_medal_row(GameDesktop& desktop) {
  return std::make_unique<MedalRow>(&desktop, application_sound_output());
}

}  // namespace nurax::ob::gui
