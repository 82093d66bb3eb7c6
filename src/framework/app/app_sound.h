// The sound effects and the music as the application object drives them:
// volumes, the per-update step and stopping. These bases are silent; the
// sound manager and the music back ends take their place.
#pragma once

#include "platform/win_types.h"

namespace Lark {

class AppSoundManager {
 public:
  AppSoundManager() = default;
  AppSoundManager(const AppSoundManager&) = delete;
  AppSoundManager& operator=(const AppSoundManager&) = delete;
  virtual ~AppSoundManager() = default;

  // The effect volume, 0 to 1.
  virtual void SetVolume(double /*volume*/) {}
  // Advances fades and recycles finished channels; once per update.
  virtual void Update() {}
  virtual void StopAllSounds() {}
  // The main window after it was made again, and its mode.
  virtual void SetCooperativeWindow(nurax::platform::HWND /*window*/, bool /*windowed*/) {}
};

class AppMusic {
 public:
  AppMusic() = default;
  AppMusic(const AppMusic&) = delete;
  AppMusic& operator=(const AppMusic&) = delete;
  virtual ~AppMusic() = default;

  // The music volume, 0 to 1.
  virtual void SetVolume(double /*volume*/) {}
  // Advances fades; once per update.
  virtual void Update() {}
  virtual void StopAllMusic() {}
};

}  // namespace Lark
