/*
 * Reports the player's choice in the break menu through one callback and leaves closing the menu
 * and resuming or ending the game to the receiver.
 */
#include "gui/screens/game_break_screen.h"

#include <utility>

namespace nurax::ob::gui {

std::shared_ptr<GameBreakScreen> GameBreakScreen::create(ScreenSystem* system) {
  return std::make_shared<GameBreakScreen>(system);
}

GameBreakScreen::GameBreakScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key) {
  buttons_.add(control(), skin_key, "/continue", result_action(callback_, ButtonId::continue_game));
  buttons_.add(control(), skin_key, "/options", result_action(callback_, ButtonId::options));
  buttons_.add(control(), skin_key, "/exit", result_action(callback_, ButtonId::exit_game));
}

void GameBreakScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

// Raises the same id as the "/continue" button, so the receiver needs no separate case for Escape.
void GameBreakScreen::on_cancel() { raise_button_result(callback_, ButtonId::continue_game); }

}  // namespace nurax::ob::gui
