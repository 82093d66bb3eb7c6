// nurax::ob::gui::ConfirmCloseGameScreen, the dialog that confirms closing the game.
#pragma once

#include <memory>

#include "gui/screens/confirm_dialog_screen.h"

namespace nurax::ob::gui {

class ConfirmCloseGameScreen : public ConfirmDialogScreen {
 public:
  static constexpr const char* skin_key = "menu/confirm-close-game";

  static std::shared_ptr<ConfirmCloseGameScreen> create(ScreenSystem* system);
  explicit ConfirmCloseGameScreen(ScreenSystem* system);
};

}  // namespace nurax::ob::gui
