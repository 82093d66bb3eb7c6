// Lark::MusicInterface: songs under ids chosen by the caller, each with its
// volume, maximum volume and fade, under one music volume. This base is the
// silent back end used when music is off: it loads nothing.
#pragma once

#include <string>

#include "framework/app/app_sound.h"

namespace Lark {

class MusicInterface : public AppMusic {
 public:
  virtual bool LoadMusic(int /*id*/, const std::string& /*path*/) { return false; }
  // offset: the order of a module, the byte offset of a stream (-1: go on
  // from where it is).
  virtual void PlayMusic(int /*id*/, int /*offset*/, bool /*noLoop*/) {}
  virtual void StopMusic(int /*id*/) {}
  virtual void PauseMusic(int /*id*/) {}
  virtual void ResumeMusic(int /*id*/) {}
  void StopAllMusic() override {}
  virtual void UnloadMusic(int /*id*/) {}
  virtual void UnloadAllMusic() {}
  virtual void PauseAllMusic() {}
  virtual void ResumeAllMusic() {}
  // The speed is an amount of volume per update step.
  virtual void FadeIn(int /*id*/, int /*offset*/, double /*speed*/, bool /*noLoop*/) {}
  virtual void FadeOut(int /*id*/, bool /*stopWhenFaded*/, double /*speed*/) {}
  virtual void FadeOutAll(bool /*stopWhenFaded*/, double /*speed*/) {}
  virtual void SetSongVolume(int /*id*/, double /*volume*/) {}
  virtual void SetSongMaxVolume(int /*id*/, double /*volume*/) {}
  virtual bool IsPlaying(int /*id*/) { return false; }
  void SetVolume(double /*volume*/) override {}
  virtual void SetMusicAmplify(int /*id*/, double /*amplification*/) {}
  void Update() override {}
};

// The song fields both back ends keep, and the fade step they share.
struct MusicFade {
  double mVolume = 0;
  double mFadeRate = 0;
  double mMaxVolume = 1.0;
  bool mStopWhenFaded = false;

  // One update step of a song whose fade rate is not 0; true when the
  // song is to be stopped (it faded out with stop-when-faded set).
  bool Step();
};

}  // namespace Lark
