// Lark::SoundManager, the interface of the sound effects: sounds loaded into
// ids 0 to 511, instances of them in 32 channels, the effect and master
// volumes. The application object holds it as its sound manager.
#pragma once

#include <cstdint>
#include <string>

#include "framework/app/app_sound.h"
#include "framework/sound/sound_instance.h"

namespace Lark {

inline constexpr unsigned sound_id_count = 512;
inline constexpr int sound_channel_count = 32;

class SoundManager : public AppSoundManager {
 public:
  virtual bool Initialized() = 0;
  // The id already loaded from exactly this path, else the id it was loaded
  // into; -1 when it cannot be loaded.
  virtual int FindOrLoadSound(const std::string& path) = 0;
  virtual bool LoadSound(unsigned id, const std::string& name) = 0;
  virtual void ReleaseSound(unsigned id) = 0;
  virtual float GetSoundDuration(unsigned id) = 0;
  virtual std::uint32_t GetSoundSize(unsigned id) = 0;
  void SetVolume(double volume) override = 0;
  virtual bool SetBaseVolume(unsigned id, double volume) = 0;
  virtual bool SetBasePan(unsigned id, std::int32_t pan) = 0;
  // A new instance in a free channel, owned by the manager; null when none.
  virtual SoundInstance* GetSoundInstance(unsigned id) = 0;
  virtual void ReleaseSounds() = 0;
  virtual void ReleaseChannels() = 0;
  virtual double GetMasterVolume() = 0;
  virtual void SetMasterVolume(double volume) = 0;
  void Update() override = 0;
  virtual void Idle() = 0;
  void SetCooperativeWindow(nurax::platform::HWND window, bool windowed) override = 0;
  void StopAllSounds() override = 0;
  virtual int GetFreeSoundId() = 0;
  virtual int GetNumSounds() = 0;
  virtual void GetChannelInfo(int& total, int& free, int& playing) = 0;
};

}  // namespace Lark
