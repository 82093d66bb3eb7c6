/*
 * Wires the three choices of the dialog to one callback, each button with its own id, and leaves
 * closing the dialog to the receiver.
 */
#include "gui/screens/select_game_mode_screen.h"

#include <utility>

namespace nurax::ob::gui {

std::shared_ptr<SelectGameModeScreen> SelectGameModeScreen::create(ScreenSystem* system) {
  return std::make_shared<SelectGameModeScreen>(system);
}

SelectGameModeScreen::SelectGameModeScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key) {
  // No receiver exists yet: callback_ is still empty, and set_callback() fills it after
  // construction.
  buttons_.add(control(), skin_key, "/campaign", result_action(callback_, ButtonId::campaign));
  buttons_.add(control(), skin_key, "/single", result_action(callback_, ButtonId::single_game));
  buttons_.add(control(), skin_key, "/back", result_action(callback_, ButtonId::back));
}

void SelectGameModeScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

}  // namespace nurax::ob::gui
