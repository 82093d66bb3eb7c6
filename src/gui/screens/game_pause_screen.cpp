/*
 * Ends a pause in two stages: input only sets a flag, and the next calculate closes the dialog and
 * calls back. Neither flag is ever cleared, so one object can end only one pause.
 */
#include "gui/screens/game_pause_screen.h"

#include <utility>

#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

std::shared_ptr<GamePauseScreen> GamePauseScreen::create(ScreenSystem* system) {
  return std::make_shared<GamePauseScreen>(system);
}

GamePauseScreen::GamePauseScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key), any_key_(&control()) {
  any_key_.set_position({0, 0});
  // Covers the whole dialog, so a click at any point of it counts.
  any_key_.set_dimensions(dimensions());
  any_key_.set_callback([this] { on_any_key(); });
}

void GamePauseScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

void GamePauseScreen::on_any_key() {
  if (is_top()) dismissed_ = true;
}

void GamePauseScreen::calculate() {
  ModalScreenWithText::calculate();
  // A step in which the queued close is held back must not resume twice.
  if (!dismissed_ || closing_) return;
  // Set before the callback runs, so the close and the callback happen once even if later steps
  // still reach this dialog.
  closing_ = true;
  close_top(*this);
  if (callback_) callback_();
}

}  // namespace nurax::ob::gui
