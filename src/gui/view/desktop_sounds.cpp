/*
 * Controls two running sounds by handle through SoundOutput, with game time passed in by the
 * caller. The rolling sound is started once at volume 0 and afterwards only changes volume:
 * on_roll collects speeds, and update turns the fastest into a volume and empties the collection.
 * The level-complete sound is started elsewhere, handed over through begin, and gets a new volume
 * at each update until its end time.
 */
#include "gui/view/desktop_sounds.h"

#include <algorithm>

#include "framework/sound/named_sounds.h"

namespace nurax::ob::gui {

namespace {

class ApplicationSoundOutput : public SoundOutput {
 public:
  int play(const std::string& path, bool looping, bool insist) override {
    return lark::play_sound(path, looping, insist);
  }
  void stop(int handle) override { lark::stop_sound(handle); }
  void set_volume_percent(int handle, int percent) override { lark::set_sound_volume_percent(handle, percent); }
  void set_volume(int handle, double volume) override { lark::set_sound_volume(handle, volume); }
};

}  // namespace

SoundOutput& application_sound_output() {
  static ApplicationSoundOutput output;
  return output;
}

float rolling_volume(float fastest, float silent_speed, float reference) {
  // A reference at or below the silent speed leaves no range to fade over:
  // a step at the silent speed, never a division by zero or a negative range.
  if (!(reference > silent_speed)) return fastest > silent_speed ? 1.0f : 0.0f;
  // With silent_speed 10 and reference 30, a fastest speed of 20 gives 10 / 20 = 0.5, and 50 is
  // clamped to 1.
  return std::clamp((fastest - silent_speed) / (reference - silent_speed), 0.0f, 1.0f);
}

double level_complete_volume(float start, float end, float game_time) {
  // An empty or reversed span counts as already silent, which also keeps the division below from
  // having a zero divisor.
  if (!(end > start)) return 0.0;
  // With start 10 and end 14, time 13 gives 1 / 4 = 0.25; times before start clamp to 1.
  return std::clamp(static_cast<double>(end - game_time) / static_cast<double>(end - start), 0.0, 1.0);
}

void RollingSound::start(const std::string& path) {
  handle_ = output_->play(path, true, true);
  output_->set_volume_percent(handle_, 0);
}

void RollingSound::release() {
  if (handle_ >= 0) output_->stop(handle_);
  handle_ = -1;
}

void RollingSound::on_roll(float speed, float game_time) {
  speeds_.push_back(speed);
  deadline_ = game_time + linger;
  rolling_ = true;
}

void RollingSound::update(float game_time, float silent_speed, float reference) {
  // In a frame without rolls the last volume stays set, which carries the sound through the linger
  // time.
  if (rolling_ && !speeds_.empty()) {
    const float fastest = *std::max_element(speeds_.begin(), speeds_.end());
    const float volume = rolling_volume(fastest, silent_speed, reference);
    output_->set_volume_percent(handle_, static_cast<int>(volume * 100.0f));
    speeds_.clear();
  }
  if (rolling_ && deadline_ < game_time) silence();
}

void RollingSound::silence() {
  if (!rolling_) return;
  rolling_ = false;
  deadline_ = 0.0f;
  speeds_.clear();
  output_->set_volume_percent(handle_, 0);
}

void LevelCompleteSound::begin(int handle, float start, float end) {
  // The held sound must be stopped before its handle is overwritten, since nothing here could stop
  // it afterwards.
  stop();
  handle_ = handle;
  start_ = start;
  end_ = end;
}

void LevelCompleteSound::update(float game_time, bool paused) {
  if (handle_ < 0) return;
  // Tested before the pause is considered, so a sound past its end is stopped even while paused.
  if (!(end_ > game_time)) {
    stop();
    return;
  }
  output_->set_volume(handle_, paused ? 0.0 : level_complete_volume(start_, end_, game_time));
}

void LevelCompleteSound::stop() {
  if (handle_ < 0) return;
  output_->stop(handle_);
  handle_ = -1;
}

}  // namespace nurax::ob::gui
