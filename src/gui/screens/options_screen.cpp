/*
 * Connects the options controls to an OptionsModel and enables OK only while the choices differ
 * from those the screen was built with. Control handlers record each change in chosen_ and raise
 * changed_; calculate later compares chosen_ with initial_ and updates the button. Sliders also
 * pass their value to the model at once, whereas the check boxes are copied into it only when OK
 * is pressed. The outcome is reported through the callback.
 */
#include "gui/screens/options_screen.h"

#include <string>
#include <utility>

#include "gui/screen_system.h"
#include "gui/screens/credits_screen.h"
#include "gui/session_controller.h"
#include "lark/gui/image_check_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/slidebar.h"

namespace nurax::ob::gui {

namespace {

std::string options_path(const char* part) { return std::string(OptionsScreen::skin_key) + part; }

// Devices passed in by the caller win; otherwise the application's own are created for this
// system.
std::shared_ptr<OptionsDevices> devices_or_application(std::shared_ptr<OptionsDevices> devices, ScreenSystem* system) {
  if (devices) return devices;
  return application_options_devices(system);
}

}  // namespace

std::shared_ptr<OptionsScreen> OptionsScreen::create(ScreenSystem* system) {
  return std::make_shared<OptionsScreen>(system);
}

OptionsScreen::OptionsScreen(ScreenSystem* system, std::shared_ptr<OptionsDevices> devices)
    : BasicModalScreen(system, skin_key),
      model_(devices_or_application(std::move(devices), system)),
      ok_(std::make_unique<lark::ImageTextPushButton>(&control(), options_path("/ok"))),
      cancel_(std::make_unique<lark::ImageTextPushButton>(&control(), options_path("/cancel"))),
      credits_(std::make_unique<lark::ImageTextPushButton>(&control(), options_path("/credits"))),
      music_(std::make_unique<lark::Slidebar>(control().widget(), options_path("/music"))),
      sound_(std::make_unique<lark::Slidebar>(control().widget(), options_path("/sound"))),
      full_screen_(std::make_unique<lark::ImageCheckButton>(&control(), options_path("/full-screen"))),
      acceleration_(std::make_unique<lark::ImageCheckButton>(&control(), options_path("/acceleration"))),
      custom_cursors_(std::make_unique<lark::ImageCheckButton>(&control(), options_path("/custom-cursors"))) {
  ok_->set_on_click([this] { on_button(ButtonId::ok); });
  cancel_->set_on_click([this] { on_button(ButtonId::cancel); });
  credits_->set_on_click([this] { on_credits(); });
  full_screen_->set_on_checked_changed([this](bool checked) { on_full_screen_changed(checked); });
  acceleration_->set_on_checked_changed([this](bool checked) { on_acceleration_changed(checked); });
  custom_cursors_->set_on_checked_changed([this](bool checked) { on_custom_cursors_changed(checked); });
  music_->set_on_change([this](int percent) { on_music_changed(percent); });
  sound_->set_on_change([this](int percent) { on_sound_changed(percent); });
  // The baseline for the OK button, taken from the loaded model. The field order here has to match
  // the struct's: three flags, then sound, then music.
  initial_ = {model_.full_screen(), model_.acceleration_3d(), model_.custom_cursors(), model_.sound_volume(),
              model_.music_volume()};
  chosen_ = initial_;
  // Choices and baseline are equal at this point, so there is nothing to confirm yet.
  ok_->disable();
}

OptionsScreen::~OptionsScreen() = default;

void OptionsScreen::set_callback(Callback callback) { callback_ = std::move(callback); }

void OptionsScreen::on_show() {
  BasicModalScreen::on_show();
  // The controls are filled from the model, not from the store, so showing the screen again
  // presents the model's current values.
  full_screen_->set_checked(model_.full_screen());
  if (model_.devices().can_use_3d_acceleration()) {
    acceleration_->set_checked(model_.acceleration_3d());
  } else {
    acceleration_->set_checked(false);
    acceleration_->disable();
    // The box starts unchecked, so the change above reports nothing: the
    // choice still has to become false.
    on_acceleration_changed(false);
  }
  custom_cursors_->set_checked(model_.custom_cursors());
  music_->set_value_percent(model_.music_volume());
  sound_->set_value_percent(model_.sound_volume());
}

void OptionsScreen::calculate() {
  BasicModalScreen::calculate();
  // The comparison runs only after a handler raised the flag. Several changes between two calls
  // cost one comparison, and ticking a box then unticking it disables OK again.
  if (!changed_) return;
  ok_->set_enabled(chosen_ != initial_);
  changed_ = false;
}

void OptionsScreen::on_cancel() {
  // Reports the same id as the Cancel button, without applying the model.
  if (callback_) callback_(ButtonId::cancel);
}

void OptionsScreen::on_button(ButtonId id) {
  if (id == ButtonId::ok) {
    // The flags are read from the boxes at this moment, so the model must receive them before
    // apply compares and stores them. Volumes are already in the model from the slider handlers.
    model_.set_full_screen(full_screen_->checked());
    model_.set_acceleration_3d(acceleration_->checked());
    model_.set_custom_cursors(custom_cursors_->checked());
    model_.apply();
  }
  // Called last, after the settings are stored, so a receiver that reacts to OK finds the new
  // values in the user store.
  if (callback_) callback_(id);
}

void OptionsScreen::on_credits() {
  // Two lookups are needed: the base screen's system has the modal stack that shows the credits,
  // and the gui one leads to the session controller that supplies them. If either is null, or
  // there is no controller, the click does nothing.
  screens::ScreenSystem* stack = screens::Screen::screen_system();
  ScreenSystem* system = screen_system();
  if (stack == nullptr || system == nullptr || !system->session_controller()) return;
  stack->show_modal(system->session_controller()->credits_screen());
}

void OptionsScreen::on_full_screen_changed(bool checked) {
  chosen_.full_screen = checked;
  changed_ = true;
}

void OptionsScreen::on_acceleration_changed(bool checked) {
  chosen_.acceleration_3d = checked;
  changed_ = true;
}

void OptionsScreen::on_custom_cursors_changed(bool checked) {
  chosen_.custom_cursors = checked;
  changed_ = true;
}

void OptionsScreen::on_music_changed(int percent) {
  // Takes effect at once, so the player hears the level while moving the slider; writing it to the
  // store is left to apply.
  model_.set_music_volume(percent);
  chosen_.music_volume = percent;
  changed_ = true;
}

void OptionsScreen::on_sound_changed(int percent) {
  // The new volume is set before the sample below is played, so the sample is heard at the level
  // just chosen.
  model_.set_sound_volume(percent);
  // A drag reports every move; the release reports once more undragged.
  if (!sound_->mDragging) {
    // Without a skin there is no path to the sample, so the sound is left out while the choice is
    // still recorded.
    if (lark::Skin* skin = lark::skin()) model_.devices().play_sound(skin->file_path(options_path("/measuring-sound")));
  }
  chosen_.sound_volume = percent;
  changed_ = true;
}

}  // namespace nurax::ob::gui
