// The sounds animation players start, stop and place, reached through an
// interface that the application fills with its sound manager.
#pragma once

#include <cstdint>

namespace nurax::lark::a3d {

// Sounds are named by the sound ids of the named-sound layer; a started
// sound is named by its handle.
class AnimationSounds {
 public:
  AnimationSounds() = default;
  AnimationSounds(const AnimationSounds&) = delete;
  AnimationSounds& operator=(const AnimationSounds&) = delete;
  virtual ~AnimationSounds() = default;

  // A new handle, counted from 1; 0 when the sound could not be started.
  virtual std::int32_t play(std::int32_t sound_id, bool loop) = 0;
  // Nothing for an unknown handle (0 included).
  virtual void stop(std::int32_t handle) = 0;
  // Restarts the sound at volume 0, rising at the rate.
  virtual void fade_in(std::int32_t handle, double rate) = 0;
  virtual void fade_out(std::int32_t handle, bool stop_when_silent, double rate) = 0;
  // The play position as a fraction of the sound's length.
  virtual void set_position(std::int32_t handle, float fraction) = 0;
  virtual bool is_playing(std::int32_t handle) = 0;
  // Seconds; 0 for an unknown or empty sound.
  virtual float duration(std::int32_t sound_id) = 0;
};

// The process's sounds, installed by the application at start and removed
// (null) before its sound manager goes. Without one players start nothing.
// Main thread only, like the players.
void set_animation_sounds(AnimationSounds* sounds);
AnimationSounds* animation_sounds();

}  // namespace nurax::lark::a3d
