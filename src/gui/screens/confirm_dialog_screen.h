// nurax::ob::gui::ConfirmDialogScreen, what the yes-or-no confirmations
// share: "/ok" and Enter close the dialog and then call the callback,
// "/cancel" and Escape only close it.
#pragma once

#include <functional>
#include <string>

#include "gui/screen_bases.h"
#include "gui/screens/dialog_buttons.h"

namespace nurax::ob::gui {

class ConfirmDialogScreen : public ModalScreenWithText {
 public:
  using Callback = std::function<void()>;

  ConfirmDialogScreen(ScreenSystem* system, const std::string& skin_key);

  void on_cancel() override;
  // The callback runs while the dialog is still on the stack: the close is
  // only queued.
  void on_accept() override;
  // Replaces the callback set before; an empty one only closes.
  void set_callback(Callback callback);

  const DialogButtons& buttons() const { return buttons_; }

 private:
  Callback callback_;
  DialogButtons buttons_;
};

}  // namespace nurax::ob::gui
