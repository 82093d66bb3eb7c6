// Lark::BassMusicInterface: songs played through the BASS library's calls,
// streams (WAV, Ogg, MP3) from their file image in memory and tracker
// modules, with volumes and fades advanced once per update step.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "framework/sound/bass_library.h"
#include "framework/sound/music_interface.h"

namespace Lark {

struct BassMusicInfo : MusicFade {
  nurax::platform::DWORD mModule = 0;  // 0 for a stream
  nurax::platform::DWORD mStream = 0;  // 0 for a module
  std::string mImage;                  // a stream's whole file, kept while it plays

  nurax::platform::DWORD Channel() const { return mModule != 0 ? mModule : mStream; }
};

class BassMusicInterface : public MusicInterface {
 public:
  // Without the library (logged) the interface is silent.
  explicit BassMusicInterface(nurax::platform::HWND window);
  ~BassMusicInterface() override;

  bool LoadMusic(int id, const std::string& path) override;
  void PlayMusic(int id, int offset, bool noLoop) override;
  void StopMusic(int id) override;
  void PauseMusic(int id) override;
  void ResumeMusic(int id) override;
  void StopAllMusic() override;
  void UnloadMusic(int id) override;
  void UnloadAllMusic() override;
  void PauseAllMusic() override;
  void ResumeAllMusic() override;
  void FadeIn(int id, int offset, double speed, bool noLoop) override;
  void FadeOut(int id, bool stopWhenFaded, double speed) override;
  void FadeOutAll(bool stopWhenFaded, double speed) override;
  void SetSongVolume(int id, double volume) override;
  void SetSongMaxVolume(int id, double volume) override;
  bool IsPlaying(int id) override;
  void SetVolume(double volume) override;
  void SetMusicAmplify(int id, double amplification) override;
  void Update() override;

  // The song's volume; none when the id holds no song.
  std::optional<double> GetSongVolume(int id) const;

 private:
  BassMusicInfo* Find(int id);
  void SetChannelVolume(const BassMusicInfo& song);
  void StartStream(const BassMusicInfo& song, int offset, bool noLoop);
  void StartModule(const BassMusicInfo& song, int offset, bool noLoop, nurax::platform::DWORD version2Flags);
  void FreeSong(BassMusicInfo& song);

  std::map<int, BassMusicInfo> mSongs;
  int mVolumeScale = 40;
  nurax::platform::DWORD mModuleFlags = 0;
  BassLibrary* mBass = nullptr;
};

}  // namespace Lark
