/*
 * Turns the two buttons and the matching keys into the same pair of handlers, so a click and a key
 * press take one path. The callback is read when the dialog is accepted, not when the buttons are
 * built, so it may be set later.
 */
#include "gui/screens/confirm_dialog_screen.h"

#include <utility>

namespace nurax::ob::gui {

ConfirmDialogScreen::ConfirmDialogScreen(ScreenSystem* system, const std::string& skin_key)
    : ModalScreenWithText(system, skin_key) {
  buttons_.add(control(), skin_key, "/ok", [this] { on_accept(); });
  buttons_.add(control(), skin_key, "/cancel", [this] { on_cancel(); });
}

void ConfirmDialogScreen::on_cancel() { close_top(*this); }

void ConfirmDialogScreen::on_accept() {
  // Queued ahead of whatever the callback queues, so a screen the callback shows is not the one
  // this close removes.
  close_top(*this);
  if (callback_) callback_();
}

void ConfirmDialogScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

}  // namespace nurax::ob::gui
