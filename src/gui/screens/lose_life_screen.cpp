/*
 * Routes both the continue button and cancelling through on_accept(), which does nothing but call
 * the stored callback; until one is set, these inputs have no effect.
 */
#include "gui/screens/lose_life_screen.h"

#include <utility>

namespace nurax::ob::gui {

std::shared_ptr<LoseLifeScreen> LoseLifeScreen::create(ScreenSystem* system) {
  return std::make_shared<LoseLifeScreen>(system);
}

LoseLifeScreen::LoseLifeScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key) {
  buttons_.add(control(), skin_key, "/continue", [this] { on_accept(); });
}

void LoseLifeScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

void LoseLifeScreen::on_cancel() { on_accept(); }

void LoseLifeScreen::on_accept() {
  if (callback_) callback_();
}

}  // namespace nurax::ob::gui
