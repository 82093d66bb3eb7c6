// nurax::ob::gui::ConfirmRemovePlayerScreen, the dialog that confirms
// removing a player and shows the player's name under its text.
#pragma once

#include <memory>
#include <string>

#include "gui/screens/confirm_dialog_screen.h"
#include "lark/gui/string_spot.h"

namespace nurax::ob::gui {

class ConfirmRemovePlayerScreen : public ConfirmDialogScreen {
 public:
  static constexpr const char* skin_key = "menu/confirm-remove-player";

  static std::shared_ptr<ConfirmRemovePlayerScreen> create(ScreenSystem* system, const std::string& player_name);
  ConfirmRemovePlayerScreen(ScreenSystem* system, const std::string& player_name);

  // The dialog, then the name.
  void draw(Lark::Graphics* g) override;

  const lark::StringSpot& name() const { return name_; }

 private:
  lark::StringSpot name_;
};

}  // namespace nurax::ob::gui
