// nurax::ob::gui::GamePauseScreen, the pause dialog: a click or the space
// key anywhere on it ends the pause; Escape and Enter do not.
#pragma once

#include <functional>
#include <memory>

#include "gui/controls/any_key_control.h"
#include "gui/screen_bases.h"

namespace nurax::ob::gui {

class GamePauseScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/game-pause";

  using Callback = std::function<void()>;

  static std::shared_ptr<GamePauseScreen> create(ScreenSystem* system);
  explicit GamePauseScreen(ScreenSystem* system);

  // Called once, in the step that closes the dialog.
  void set_callback(Callback callback);
  // Once dismissed: queues the close, then calls the callback.
  void calculate() override;

  bool dismissed() const { return dismissed_; }

 private:
  // Only while the dialog is on top: input meant for a dialog over it
  // leaves the pause alone.
  void on_any_key();

  Callback callback_;
  DummyAnyKeyScreenControl any_key_;
  bool dismissed_ = false;
  bool closing_ = false;
};

}  // namespace nurax::ob::gui
