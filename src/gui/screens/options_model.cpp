/*
 * Keeps a working copy of the five settings between the user store and the devices that carry them
 * out. Loading fills the copy and seeds missing keys, the setters change it, and apply writes it
 * back. Volume changes reach the devices immediately, while display mode and cursors wait for
 * apply.
 */
#include "gui/screens/options_model.h"

#include <algorithm>
#include <utility>

#include "config/config.h"
#include "framework/sound/named_sounds.h"
#include "gui/settings.h"
#include "lark/app/screen_system.h"

namespace nurax::ob::gui {

namespace {

// Forwards to the application's sound functions and to the screen system, which is held as a plain
// pointer and must outlive this object. With a null system the display and cursor calls do
// nothing.
class ApplicationOptionsDevices : public OptionsDevices {
 public:
  explicit ApplicationOptionsDevices(lark::ScreenSystem* system) : system_(system) {}

  void set_sfx_volume_percent(int percent) override { lark::set_sfx_volume_percent(percent); }
  void set_music_volume_percent(int percent) override { lark::set_music_volume_percent(percent); }
  void play_sound(const std::string& path) override { lark::play_sound(path, false, true); }
  void set_screen_mode(bool windowed, bool accelerated) override {
    if (system_ != nullptr) system_->set_screen_mode(windowed, accelerated);
  }
  void enable_custom_cursors(bool enable) override {
    if (system_ != nullptr) system_->enable_custom_cursors(enable);
  }
  // With no screen system to ask, acceleration counts as available.
  bool can_use_3d_acceleration() const override { return system_ == nullptr || system_->can_use_3d_acceleration(); }

 private:
  lark::ScreenSystem* system_;
};

// Seeds a missing key with the fallback before reading, so the T() default in the final read
// doesn't stand in for an absent setting.
template <class T, class Value>
T read_or_fallback(const Value& setting, const T& fallback) {
  lark::Config& store = lark::Config::user();
  const char* key = setting.key().c_str();
  if (!store.has(key)) store.set<T>(key, fallback);
  return store.get<T>(key, T());
}

// A hand-edited user file may hold any number; the sliders know 0 to 100.
int clamp_percent(int percent) { return std::clamp(percent, 0, 100); }

}  // namespace

std::shared_ptr<OptionsDevices> application_options_devices(lark::ScreenSystem* system) {
  return std::make_shared<ApplicationOptionsDevices>(system);
}

OptionsModel::OptionsModel(std::shared_ptr<OptionsDevices> devices) : devices_(std::move(devices)) {
  // Loading comes first, so the devices receive the stored volumes and not the member defaults.
  load();
  devices_->set_sfx_volume_percent(sound_volume_);
  devices_->set_music_volume_percent(music_volume_);
}

void OptionsModel::set_sound_volume(int percent) {
  // Out-of-range input is pulled to the nearest end, so 130 is kept and played as 100.
  sound_volume_ = clamp_percent(percent);
  devices_->set_sfx_volume_percent(sound_volume_);
}

void OptionsModel::set_music_volume(int percent) {
  music_volume_ = clamp_percent(percent);
  devices_->set_music_volume_percent(music_volume_);
}

void OptionsModel::load() {
  full_screen_ = read_or_fallback(settings::screen_full_screen, false);
  acceleration_3d_ = read_or_fallback(settings::screen_acceleration_3d, true);
  custom_cursors_ = read_or_fallback(settings::screen_custom_cursors, true);
  // Only the copy in memory is clamped; a stored 250 stays in the store until apply writes 100.
  sound_volume_ = clamp_percent(read_or_fallback(settings::sound_volume, 50));
  music_volume_ = clamp_percent(read_or_fallback(settings::music_volume, 50));
}

void OptionsModel::apply() {
  lark::Config& store = lark::Config::user();
  // The old values must be read before the writes below, or the comparison would never find a
  // difference.
  const bool stored_full_screen = store.get<bool>(settings::screen_full_screen.key().c_str(), false);
  const bool stored_acceleration = store.get<bool>(settings::screen_acceleration_3d.key().c_str(), false);
  if (stored_full_screen != full_screen_ || stored_acceleration != acceleration_3d_) {
    // The device takes windowed, the opposite of the full screen flag. Both flags go in one call,
    // even if only one changed.
    devices_->set_screen_mode(!full_screen_, acceleration_3d_);
  }
  devices_->enable_custom_cursors(custom_cursors_);
  store.set<bool>(settings::screen_full_screen.key().c_str(), full_screen_);
  store.set<bool>(settings::screen_acceleration_3d.key().c_str(), acceleration_3d_);
  store.set<bool>(settings::screen_custom_cursors.key().c_str(), custom_cursors_);
  store.set<int>(settings::sound_volume.key().c_str(), sound_volume_);
  store.set<int>(settings::music_volume.key().c_str(), music_volume_);
}

}  // namespace nurax::ob::gui
