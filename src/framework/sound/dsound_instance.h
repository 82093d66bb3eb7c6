// Lark::DSoundInstance: a sound instance playing a duplicate of a sound
// id's buffer, or a silent one when there is no buffer to play.
#pragma once

#include <cstdint>

#include "framework/sound/sound_instance.h"
#include "platform/sound/dsound.h"

namespace Lark {

class DSoundManager;

class DSoundInstance : public SoundInstance {
 public:
  // A silent instance.
  explicit DSoundInstance(DSoundManager* manager);
  // Plays a duplicate of source; when the duplicate cannot be made the
  // instance is silent (logged).
  DSoundInstance(DSoundManager* manager, nurax::platform::IDirectSoundBuffer* source);
  ~DSoundInstance() override;

  void Release() override;
  void SetBaseVolume(double volume) override;
  void SetBasePan(std::int32_t pan) override;
  void StartFadeOut(bool stopWhenSilent, double speed, bool autoRelease) override;
  void StartFadeIn(double speed) override;
  void SetAutoRelease(bool autoRelease) override { mAutoRelease = autoRelease; }
  void SetPosition(float seconds) override;
  float GetDuration() override;
  std::uint32_t GetLength() override { return mByteLength; }
  void AdjustPitch(double semitones) override;
  void SetVolume(double volume) override;
  void SetPan(std::int32_t pan) override;
  bool Play(bool looping, bool autoRelease) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsReleased() override;
  double GetVolume() override { return mVolume; }
  void UpdateFade() override;

  void SetByteLength(std::uint32_t bytes) { mByteLength = bytes; }
  bool GetAutoRelease() const { return mAutoRelease; }
  // Writes the attenuation of volume x base volume x effect volume.
  void ApplyAttenuation();

 private:
  void ApplyPan();

  DSoundManager* mManager;
  nurax::platform::IDirectSoundBuffer* mSourceBuffer = nullptr;
  nurax::platform::IDirectSoundBuffer* mBuffer = nullptr;
  bool mAutoRelease = false;
  bool mPlayed = false;
  bool mReleased = false;
  bool mStopWhenSilent = false;
  double mFadeRate = 0;
  std::int32_t mBasePan = 0;
  double mBaseVolume = 1.0;
  std::int32_t mPan = 0;
  double mVolume = 1.0;
  std::uint32_t mNativeFrequency = 44100;
  nurax::platform::WAVEFORMATEX mFormat;
  std::uint32_t mByteLength = 0;
};

}  // namespace Lark
