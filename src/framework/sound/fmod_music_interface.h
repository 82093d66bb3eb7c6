// Lark::FModMusicInterface: songs played through the FMOD library's calls,
// tracker modules read by the library from disk and samples (Ogg files
// decoded once into cached WAVs, an intro joined to its loop) on the FMOD
// channel numbered like the song.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "framework/sound/fmod_library.h"
#include "framework/sound/music_interface.h"

namespace Lark {

struct FModMusicInfo : MusicFade {
  FModLibrary::Sample* mSample = nullptr;  // null for a module
  FModLibrary::Module* mModule = nullptr;  // null for a sample
  bool mLoop = false;                      // samples
};

class FModMusicInterface : public MusicInterface {
 public:
  // Without the library (logged) the interface is silent.
  FModMusicInterface();
  ~FModMusicInterface() override;

  bool LoadMusic(int id, const std::string& path) override;
  void PlayMusic(int id, int offset, bool noLoop) override;
  void StopMusic(int id) override;
  void PauseMusic(int id) override;
  void ResumeMusic(int id) override;
  void StopAllMusic() override;
  void FadeIn(int id, int offset, double speed, bool noLoop) override;
  void FadeOut(int id, bool stopWhenFaded, double speed) override;
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(int id, double volume) override;
  bool IsPlaying(int id) override;
  void SetVolume(double volume) override;
  void Update() override;
  // An intro sample followed by a loop sample as one sample whose loop is
  // the second part; both must share rate and mode.
  virtual bool LoadSampleWithIntro(int id, const std::string& introPath, const std::string& loopPath, bool loop);
  // path without extension: its cached WAV, else path + ".ogg".
  virtual bool LoadSample(int id, const std::string& path, bool loop);

  std::optional<double> GetSongVolume(int id) const;

 private:
  FModMusicInfo* Find(int id);
  void ApplySongVolume(int id, const FModMusicInfo& song);
  void StartSample(int id, const FModMusicInfo& song);
  FModLibrary::Sample* LoadCachedSample(const std::string& path);
  bool AddSong(int id, FModMusicInfo song);

  std::map<int, FModMusicInfo> mSongs;
  double mVolume = 1.0;
  int mModuleVolumeScale = 100;
  int mSampleVolumeScale = 100;
  FModLibrary* mFMod = nullptr;
};

}  // namespace Lark
