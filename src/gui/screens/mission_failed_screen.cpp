/*
 * Builds the dialog's two buttons, each tied to its own ButtonId, and stores the receiver of the
 * choice. The buttons are wired while callback_ is still empty; the opener supplies it afterwards
 * through set_callback.
 */
#include "gui/screens/mission_failed_screen.h"

#include <utility>

namespace nurax::ob::gui {

std::shared_ptr<MissionFailedScreen> MissionFailedScreen::create(ScreenSystem* system) {
  return std::make_shared<MissionFailedScreen>(system);
}

MissionFailedScreen::MissionFailedScreen(ScreenSystem* system) : ModalScreenWithText(system, skin_key) {
  buttons_.add(control(), skin_key, "/restart", result_action(callback_, ButtonId::restart));
  buttons_.add(control(), skin_key, "/quit", result_action(callback_, ButtonId::quit));
}

void MissionFailedScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

}  // namespace nurax::ob::gui
