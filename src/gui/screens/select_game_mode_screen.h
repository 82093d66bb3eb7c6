// nurax::ob::gui::SelectGameModeScreen, the game-mode choice: the campaign,
// a single game, or back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

class SelectGameModeScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/select-gamemode";

  enum class ButtonId : std::int32_t { campaign = 0, single_game = 1, back = 2 };
  using Callback = std::function<void(ButtonId)>;

  static std::shared_ptr<SelectGameModeScreen> create(ScreenSystem* system);
  explicit SelectGameModeScreen(ScreenSystem* system);

  // The receiver closes the dialog.
  void set_callback(Callback callback);

  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
