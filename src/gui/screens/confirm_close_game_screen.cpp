/*
 * Passes the dialog's own skin key to the shared confirmation dialog, which supplies the buttons
 * and the callback.
 */
#include "gui/screens/confirm_close_game_screen.h"

namespace nurax::ob::gui {

std::shared_ptr<ConfirmCloseGameScreen> ConfirmCloseGameScreen::create(ScreenSystem* system) {
  return std::make_shared<ConfirmCloseGameScreen>(system);
}

ConfirmCloseGameScreen::ConfirmCloseGameScreen(ScreenSystem* system) : ConfirmDialogScreen(system, skin_key) {}

}  // namespace nurax::ob::gui
