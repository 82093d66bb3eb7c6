// nurax::ob::gui::LoseLifeScreen, the dialog that tells the player a life
// was lost; its button, Escape and Enter all continue.
#pragma once

#include <functional>
#include <memory>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

class LoseLifeScreen : public ModalScreenWithText {
 public:
  static constexpr const char* skin_key = "menu/lose-life";

  using Callback = std::function<void()>;

  static std::shared_ptr<LoseLifeScreen> create(ScreenSystem* system);
  explicit LoseLifeScreen(ScreenSystem* system);

  // The receiver closes the dialog.
  void set_callback(Callback callback);
  void on_cancel() override;
  void on_accept() override;

  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
