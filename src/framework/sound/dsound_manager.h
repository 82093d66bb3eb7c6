// Lark::DSoundManager: up to 512 sounds, each in one static buffer under a
// sound id with its base volume and pan, played by instances in 32
// channels; the effect volume, fades, recycling of finished channels, and
// the loading of sound files with their cache.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/sound/dsound_instance.h"
#include "framework/sound/sound_format.h"
#include "framework/sound/sound_manager.h"
#include "platform/sound/dsound.h"

namespace Lark {

struct FModLibrary;

class DSoundManager : public SoundManager {
 public:
  // Without a window the manager is silent: every operation answers, no
  // sound is loaded and instances are silent. With the FMOD flag it also
  // starts the second library for ".mp3" sounds.
  DSoundManager(nurax::platform::HWND window, bool useFMod);
  ~DSoundManager() override;

  bool Initialized() override { return mDirectSound != nullptr; }
  int FindOrLoadSound(const std::string& path) override;
  bool LoadSound(unsigned id, const std::string& name) override;
  void ReleaseSound(unsigned id) override;
  float GetSoundDuration(unsigned id) override;
  std::uint32_t GetSoundSize(unsigned id) override;
  void SetVolume(double volume) override;
  bool SetBaseVolume(unsigned id, double volume) override;
  bool SetBasePan(unsigned id, std::int32_t pan) override;
  SoundInstance* GetSoundInstance(unsigned id) override;
  void ReleaseSounds() override;
  void ReleaseChannels() override;
  double GetMasterVolume() override;
  void SetMasterVolume(double volume) override;
  void Update() override;
  void Idle() override {}
  void SetCooperativeWindow(nurax::platform::HWND window, bool windowed) override;
  void StopAllSounds() override;
  int GetFreeSoundId() override;
  int GetNumSounds() override;
  void GetChannelInfo(int& total, int& free, int& playing) override;
  virtual std::string GetSoundPath(unsigned id);
  // Only records the request (the speed negated) under the id.
  virtual bool FadeOutSound(unsigned id, bool stop, double speed);

  void SetCacheFolder(const std::string& folder) { mCacheFolder = folder; }
  const std::string& GetCacheFolder() const { return mCacheFolder; }

  // The readers: each loads one file into the id's buffer.
  [[nodiscard]] bool LoadWav(unsigned id, const std::string& path);
  [[nodiscard]] bool LoadOgg(unsigned id, const std::string& path);
  [[nodiscard]] bool LoadAu(unsigned id, const std::string& path);
  [[nodiscard]] bool LoadFmodSample(unsigned id, const std::string& path);
  // The id's PCM as a cache file of the source; false for an empty cache
  // path (no cache for that name) or when it cannot be written (logged).
  bool WriteCachedSound(unsigned id, const std::string& cachePath, const std::string& sourcePath);
  // Loads the silent stand-in of a missing sound (two silent samples) into
  // the id, keeping the id's path; never written as a file.
  bool LoadSilentSound(unsigned id);

  // Whether the instance is still in one of the channels.
  bool HoldsInstance(const SoundInstance* instance) const;

  nurax::platform::IDirectSound* GetDirectSound() const { return mDirectSound; }
  double GetEffectVolume() const { return mEffectVolume; }

 private:
  struct PendingFadeOut {
    double mRate = 0;
    bool mStop = false;
  };
  using PcmReader = std::function<bool(const PcmSink& sink)>;

  // Runs a reader into a new buffer of the id; a failed read leaves the id
  // without a buffer.
  bool LoadPcm(unsigned id, const PcmReader& read);
  void DropBuffer(unsigned id);
  int FindFreeChannel();
  void CleanUpReleasedChannels();

  std::array<nurax::platform::IDirectSoundBuffer*, sound_id_count> mSoundBuffers{};
  std::array<std::string, sound_id_count> mSourcePaths;
  nurax::platform::IDirectSoundBuffer* mPrimaryBuffer = nullptr;
  std::array<std::uint32_t, sound_id_count> mByteLengths{};
  std::array<double, sound_id_count> mBaseVolumes;
  std::array<std::int32_t, sound_id_count> mBasePans{};
  std::array<std::unique_ptr<DSoundInstance>, sound_channel_count> mChannels;
  double mEffectVolume = 1.0;
  std::uint32_t mLastCleanupTime = 0;
  std::map<unsigned, PendingFadeOut> mPendingFadeOuts;
  nurax::platform::IDirectSound* mDirectSound = nullptr;
  bool mUseFMod = false;
  FModLibrary* mFMod = nullptr;
  std::string mCacheFolder;
};

}  // namespace Lark
