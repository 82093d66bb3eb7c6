// Lark::SoundInstance, one playing sound in a channel of the sound manager:
// volume, pan, pitch, fades, position and release.
#pragma once

#include <cstdint>

namespace Lark {

// The interface through which callers control one sound whatever implements it. A caller that
// plays with autoRelease false, as the named sounds do, must call Release itself; copying is
// barred, so the pointer stands for the instance.
class SoundInstance {
 public:
  SoundInstance() = default;
  SoundInstance(const SoundInstance&) = delete;
  SoundInstance& operator=(const SoundInstance&) = delete;
  virtual ~SoundInstance() = default;

  virtual void Release() = 0;
  // A factor apart from SetVolume's: the two multiply with the effect volume before attenuation,
  // so 0.5 and 0.5 give 0.25 at full effect volume.
  virtual void SetBaseVolume(double volume) = 0;
  virtual void SetBasePan(std::int32_t pan) = 0;
  virtual void StartFadeOut(bool stopWhenSilent, double speed, bool autoRelease) = 0;
  virtual void StartFadeIn(double speed) = 0;
  virtual void SetAutoRelease(bool autoRelease) = 0;
  virtual void SetPosition(float seconds) = 0;
  virtual float GetDuration() = 0;
  virtual std::uint32_t GetLength() = 0;
  virtual void AdjustPitch(double semitones) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void SetPan(std::int32_t pan) = 0;
  virtual bool Play(bool looping, bool autoRelease) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsReleased() = 0;
  virtual double GetVolume() = 0;
  virtual void UpdateFade() = 0;
};

}  // namespace Lark
