// The desktop's two running sounds: the looping chain-roll sound whose volume
// follows the fastest chain of the frame, and the fading level-complete
// sound; with the sound calls they make behind an interface tests record.
#pragma once

#include <string>
#include <vector>

namespace nurax::ob::gui {

// The sound layer's calls by handle; handles count from 1, 0 is no sound.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual int play(const std::string& path, bool looping, bool insist) = 0;
  virtual void stop(int handle) = 0;
  virtual void set_volume_percent(int handle, int percent) = 0;
  virtual void set_volume(int handle, double volume) = 0;
};

// The application's sound layer.
SoundOutput& application_sound_output();

// Volume 0..1 of the roll sound for the fastest roll speed of a frame: 0 at
// silent_speed, 1 at the reference speed, linear between. A reference not
// above silent_speed gives 1 for speeds above silent_speed and 0 otherwise.
float rolling_volume(float fastest, float silent_speed, float reference);

// Volume 0..1 of the level-complete sound: full at start, silent at end.
double level_complete_volume(float start, float end, float game_time);

class RollingSound {
 public:
  // Seconds of game time the sound goes on after the last roll.
  static constexpr float linger = 0.5f;

  explicit RollingSound(SoundOutput& output) : output_(&output) {}

  // Starts the looping sound inaudibly; it plays for the owner's life.
  void start(const std::string& path);
  // Stops the sound for good.
  void release();
  // A chain rolled at speed during the frame.
  void on_roll(float speed, float game_time);
  // The frame's volume, then silence once the roll has lingered.
  void update(float game_time, float silent_speed, float reference);
  // Silent at once (pause, stop).
  void silence();

  bool rolling() const { return rolling_; }
  float deadline() const { return deadline_; }
  int handle() const { return handle_; }

 private:
  SoundOutput* output_;
  int handle_ = -1;
  bool rolling_ = false;
  float deadline_ = 0.0f;
  std::vector<float> speeds_;
};

class LevelCompleteSound {
 public:
  explicit LevelCompleteSound(SoundOutput& output) : output_(&output) {}

  // Takes over a playing sound that fades out from start to end (game time).
  void begin(int handle, float start, float end);
  // Fades, and stops the sound at its end; silent while paused.
  void update(float game_time, bool paused);
  void stop();

  int handle() const { return handle_; }
  float start_time() const { return start_; }
  float end_time() const { return end_; }

 private:
  SoundOutput* output_;
  int handle_ = -1;
  float start_ = 0.0f;
  float end_ = 0.0f;
};

}  // namespace nurax::ob::gui
