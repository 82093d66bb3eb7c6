/*
 * Passes its own skin key to the shared confirmation dialog; the clearing itself is left to the
 * callback.
 */
#include "gui/screens/confirm_remove_results_screen.h"

namespace nurax::ob::gui {

std::shared_ptr<ConfirmRemoveResultsScreen> ConfirmRemoveResultsScreen::create(ScreenSystem* system) {
  return std::make_shared<ConfirmRemoveResultsScreen>(system);
}

ConfirmRemoveResultsScreen::ConfirmRemoveResultsScreen(ScreenSystem* system) : ConfirmDialogScreen(system, skin_key) {}

}  // namespace nurax::ob::gui
