// nurax::ob::gui::OptionsModel, the five user settings of the options
// screen read from and written to the user store, and OptionsDevices, the
// sound, display and cursor calls they take effect through.
#pragma once

#include <memory>
#include <string>

namespace nurax::lark {
class ScreenSystem;
}

namespace nurax::ob::gui {

// Where the settings take effect; tests put a recording one in.
class OptionsDevices {
 public:
  virtual ~OptionsDevices() = default;
  virtual void set_sfx_volume_percent(int percent) = 0;
  virtual void set_music_volume_percent(int percent) = 0;
  // Once, without looping; a missing file plays silence.
  virtual void play_sound(const std::string& path) = 0;
  // Nothing when the mode already matches.
  virtual void set_screen_mode(bool windowed, bool accelerated) = 0;
  virtual void enable_custom_cursors(bool enable) = 0;
  virtual bool can_use_3d_acceleration() const = 0;
};

// The application's sound layer and the screen system's display and
// cursors; without a screen system only the sounds work.
std::shared_ptr<OptionsDevices> application_options_devices(lark::ScreenSystem* system);

class OptionsModel {
 public:
  // Loads the five values and puts both stored volumes into effect.
  explicit OptionsModel(std::shared_ptr<OptionsDevices> devices);

  bool full_screen() const { return full_screen_; }
  bool acceleration_3d() const { return acceleration_3d_; }
  bool custom_cursors() const { return custom_cursors_; }
  int sound_volume() const { return sound_volume_; }
  int music_volume() const { return music_volume_; }

  // Kept until apply.
  void set_full_screen(bool value) { full_screen_ = value; }
  void set_acceleration_3d(bool value) { acceleration_3d_ = value; }
  void set_custom_cursors(bool value) { custom_cursors_ = value; }
  // Heard at once; stored only by apply.
  void set_sound_volume(int percent);
  void set_music_volume(int percent);

  // Reads the user store; a missing key gets the model's fallback first.
  void load();
  // Switches the display mode when full screen or acceleration differs
  // from the store, sets the cursors, then writes all five values.
  void apply();

  OptionsDevices& devices() const { return *devices_; }

 private:
  std::shared_ptr<OptionsDevices> devices_;
  bool full_screen_ = false;
  bool acceleration_3d_ = true;
  bool custom_cursors_ = true;
  int sound_volume_ = 50;
  int music_volume_ = 50;
};

}  // namespace nurax::ob::gui
