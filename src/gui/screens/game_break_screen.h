// nurax::ob::gui::GameBreakScreen, the in-game break dialog: continue,
// options or leave the game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

class GameBreakScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/game-break";

  enum class ButtonId : std::int32_t { exit_game = 0, continue_game = 1, options = 2 };
  using Callback = std::function<void(ButtonId)>;

  static std::shared_ptr<GameBreakScreen> create(ScreenSystem* system);
  explicit GameBreakScreen(ScreenSystem* system);

  // The receiver closes the dialog.
  void set_callback(Callback callback);
  // Escape goes back to the game.
  void on_cancel() override;

  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
