/*
 * Keeps songs by id, each with one library channel, either a stream or a module, and turns calls
 * on an id into calls on that channel. LoadMusic is where songs come in, and it refuses when the
 * library is absent; methods that look a song up first can therefore use mBass unchecked. Volumes
 * and fade rates live in the song, and SetChannelVolume passes the volume on to the channel. Fades
 * move only when Update is called.
 */
#include "framework/sound/bass_music_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/app/string_conversion.h"
#include "framework/graphics/image_files/pak_read_file.h"
#include "framework/sound/sound_log.h"
#include "platform/sound/audio_output.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Music files are read whole into memory.
constexpr std::int64_t max_music_file_size = std::int64_t{64} << 20;
// This value and the next lie outside the valid ranges and tell BASS_ChannelSetAttributes to leave
// the frequency and the pan as they are.
constexpr int volume_unchanged_frequency = -1;
constexpr int pan_unchanged = -101;

// The extension alone decides; anything else, a path without a dot included, is loaded as a
// module.
bool IsStreamPath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = Lower(path.substr(dot + 1));
  return extension == "wav" || extension == "ogg" || extension == "mp3";
}

// A module's order with bit 31 set (row 0), sign-extended as the library
// takes positions.
QWORD OrderPosition(int order) {
  // Order 3 becomes 0x80000003 and, widened, 0xFFFFFFFF80000003. The mask keeps a large or
  // negative order out of the row's bits.
  const auto packed = static_cast<std::int32_t>((static_cast<std::uint32_t>(order) & 0xFFFF) | 0x80000000u);
  return static_cast<QWORD>(static_cast<std::int64_t>(packed));
}

// Cuts toward zero: 0.5 gives 50 and 0.999 gives 99. A negative value stays negative, so callers
// that need a DWORD clamp it first.
int Percent(double value) { return static_cast<int>(std::trunc(value * 100)); }

bool ReadMusicFile(const std::string& path, std::string& bytes) {
  ImageLib::PakReadFile file(path);
  if (!file.IsOpen()) return false;
  const std::int64_t size = file.Size();
  // Checked before the resize, so a bad size never becomes an allocation.
  if (size <= 0 || size > max_music_file_size) {
    sound_warning_log.message() << "a music file is empty or too large: " << path;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  return file.ReadAll(bytes.data(), bytes.size());
}

}  // namespace

BassMusicInterface::BassMusicInterface(HWND window) : mBass(AcquireBassLibrary()) {
  // mSongs stays empty from here on, as LoadMusic refuses too.
  if (mBass == nullptr) return;
  // Starting the library may change the output level: it is put back.
  const std::uint32_t level = wave_output_volume();
  if (mBass->mVersion2) {
    mBass->BASS_Init(1, 44100, 0, window, nullptr);
    mBass->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
  } else {
    mBass->BASS_InitV1(-1, 44100, 0, window);
  }
  set_wave_output_volume(level);
  mBass->BASS_Start();
  mVolumeScale = 40;
  mModuleFlags = mBass->mVersion2 ? BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP : BASS_SAMPLE_LOOP;
}

BassMusicInterface::~BassMusicInterface() {
  if (mBass == nullptr) return;
  // Both calls go through the table, so they precede the release that may free it. The songs'
  // images are members and outlive this body, so a stream's memory is still there when BASS_Free
  // runs.
  mBass->BASS_Stop();
  mBass->BASS_Free();
  ReleaseBassLibrary();
}

BassMusicInfo* BassMusicInterface::Find(int id) {
  const auto it = mSongs.find(id);
  return it == mSongs.end() ? nullptr : &it->second;
}

std::optional<double> BassMusicInterface::GetSongVolume(int id) const {
  const auto it = mSongs.find(id);
  if (it == mSongs.end()) return std::nullopt;
  return it->second.mVolume;
}

void BassMusicInterface::SetChannelVolume(const BassMusicInfo& song) {
  mBass->BASS_ChannelSetAttributes(song.Channel(), volume_unchanged_frequency, Percent(song.mVolume), pan_unchanged);
}

// A stream reads from mImage, so it is freed before the bytes are. The handles keep their old
// values, so callers must drop the song afterwards.
void BassMusicInterface::FreeSong(BassMusicInfo& song) {
  if (song.mStream != 0) mBass->BASS_StreamFree(song.mStream);
  if (song.mModule != 0) mBass->BASS_MusicFree(song.mModule);
  song.mImage.clear();
}

bool BassMusicInterface::LoadMusic(int id, const std::string& path) {
  if (mBass == nullptr) return false;
  BassMusicInfo song;
  if (!ReadMusicFile(path, song.mImage)) return false;
  if (IsStreamPath(path)) {
    song.mStream = mBass->BASS_StreamCreateFile(TRUE, song.mImage.data(), 0, song.mImage.size(), 0);
    if (song.mStream == 0) return false;
  } else {
    if (mBass->mVersion2) {
      song.mModule =
          mBass->BASS_MusicLoad(TRUE, song.mImage.data(), 0, static_cast<DWORD>(song.mImage.size()), mModuleFlags, 0);
    } else {
      song.mModule =
          mBass->BASS_MusicLoadV1(TRUE, song.mImage.data(), 0, static_cast<DWORD>(song.mImage.size()), mModuleFlags);
    }
    // The library keeps its own copy of a module.
    song.mImage = std::string();
    if (song.mModule == 0) return false;
  }
  // Tested only after loading, so a bad file gives false even for an id in use. Putting another
  // song under an id takes UnloadMusic first.
  if (mSongs.contains(id)) {
    // The id keeps its song; the new one is not kept either.
    FreeSong(song);
    return true;
  }
  // Moved because an open stream points into the image: a copy would leave it reading a buffer
  // that is freed on return.
  mSongs.emplace(id, std::move(song));
  return true;
}

// Offset -1 plays without a restart, 0 restarts, and a positive one restarts and then jumps. The
// position is set last because the restart goes back to the beginning.
void BassMusicInterface::StartStream(const BassMusicInfo& song, int offset, bool noLoop) {
  mBass->BASS_ChannelSetFlags(song.Channel(), noLoop ? 0 : BASS_SAMPLE_LOOP);
  mBass->BASS_ChannelPlay(song.Channel(), offset != -1 ? TRUE : FALSE);
  if (offset > 0) mBass->BASS_ChannelSetPosition(song.Channel(), static_cast<QWORD>(offset));
}

// The position is set before the play call, which therefore must not restart, or the module would
// go back to its first order. The caller's extra flags count with version 2 only.
void BassMusicInterface::StartModule(const BassMusicInfo& song, int offset, bool noLoop, DWORD version2Flags) {
  mBass->BASS_ChannelStop(song.Channel());
  mBass->BASS_ChannelSetPosition(song.Channel(), OrderPosition(offset));
  DWORD flags = noLoop ? 0 : BASS_SAMPLE_LOOP;
  if (mBass->mVersion2) flags |= version2Flags;
  mBass->BASS_ChannelSetFlags(song.Channel(), flags);
  mBass->BASS_ChannelPlay(song.Channel(), FALSE);
}

void BassMusicInterface::PlayMusic(int id, int offset, bool noLoop) {
  BassMusicInfo* song = Find(id);
  if (song == nullptr) return;
  // Drops a running fade: the song starts at its full allowed volume and, with rate 0, Update
  // passes it by.
  song->mVolume = song->mMaxVolume;
  song->mFadeRate = 0;
  song->mStopWhenFaded = noLoop;
  SetChannelVolume(*song);
  mBass->BASS_ChannelStop(song->Channel());
  if (song->mModule != 0) {
    StartModule(*song, offset, noLoop, BASS_MUSIC_POSRESET | BASS_MUSIC_RAMP);
  } else {
    StartStream(*song, offset, noLoop);
  }
}

// The fade starts from the volume the song has now, not from zero; after StopMusic that is 0.
void BassMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop) {
  BassMusicInfo* song = Find(id);
  if (song == nullptr) return;
  song->mFadeRate = speed;
  song->mStopWhenFaded = noLoop;
  mBass->BASS_ChannelStop(song->Channel());
  SetChannelVolume(*song);
  if (song->mModule != 0) {
    // An offset of -1 names no order, so the module is simply restarted.
    if (offset == -1) {
      mBass->BASS_ChannelPlay(song->Channel(), TRUE);
    } else {
      StartModule(*song, offset, noLoop, BASS_MUSIC_RAMP);
    }
  } else {
    StartStream(*song, offset, noLoop);
  }
}

void BassMusicInterface::StopMusic(int id) {
  if (BassMusicInfo* song = Find(id)) {
    // A later FadeIn thus rises from silence. The channel isn't told the new volume: it is
    // stopped, and PlayMusic and FadeIn set its volume anew.
    song->mVolume = 0;
    mBass->BASS_ChannelStop(song->Channel());
  }
}

void BassMusicInterface::StopAllMusic() {
  for (auto& [id, song] : mSongs) StopMusic(id);
}

void BassMusicInterface::PauseMusic(int id) {
  if (BassMusicInfo* song = Find(id)) mBass->BASS_ChannelPause(song->Channel());
}

void BassMusicInterface::ResumeMusic(int id) {
  // FALSE keeps the position, where TRUE would start over.
  if (BassMusicInfo* song = Find(id)) mBass->BASS_ChannelPlay(song->Channel(), FALSE);
}

void BassMusicInterface::PauseAllMusic() {
  for (auto& [id, song] : mSongs) {
    if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_ACTIVE_PLAYING) mBass->BASS_ChannelPause(song.Channel());
  }
}

// Songs that were stopped stay silent, but a song paused alone by PauseMusic is resumed along with
// the rest.
void BassMusicInterface::ResumeAllMusic() {
  for (auto& [id, song] : mSongs) {
    if (mBass->BASS_ChannelIsActive(song.Channel()) == BASS_ACTIVE_PAUSED) {
      mBass->BASS_ChannelPlay(song.Channel(), FALSE);
    }
  }
}

void BassMusicInterface::UnloadMusic(int id) {
  BassMusicInfo* song = Find(id);
  if (song == nullptr) return;
  StopMusic(id);
  // This leaves dead handles in the entry, so the erase has to follow.
  FreeSong(*song);
  mSongs.erase(id);
}

void BassMusicInterface::UnloadAllMusic() {
  StopAllMusic();
  for (auto& [id, song] : mSongs) FreeSong(song);
  mSongs.clear();
}

// Only sets the rate; the sinking and the stop happen in Update. `speed` is given as a positive
// amount.
void BassMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed) {
  if (BassMusicInfo* song = Find(id)) {
    song->mFadeRate = -speed;
    song->mStopWhenFaded = stopWhenFaded;
  }
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  for (auto& [id, song] : mSongs) FadeOut(id, stopWhenFaded, speed);
}

// The volume isn't held to mMaxVolume here, and a fade in progress goes on from the new value.
void BassMusicInterface::SetSongVolume(int id, double volume) {
  if (BassMusicInfo* song = Find(id)) {
    song->mVolume = volume;
    SetChannelVolume(*song);
  }
}

void BassMusicInterface::SetSongMaxVolume(int id, double volume) {
  if (BassMusicInfo* song = Find(id)) {
    song->mMaxVolume = volume;
    // Lowers but never raises: with a limit of 0.5, a volume of 0.8 drops to 0.5 and one of 0.3
    // stays. A raised limit is taken up by the next PlayMusic.
    song->mVolume = std::min(song->mVolume, volume);
    SetChannelVolume(*song);
  }
}

bool BassMusicInterface::IsPlaying(int id) {
  const BassMusicInfo* song = Find(id);
  return song != nullptr && mBass->BASS_ChannelIsActive(song->Channel()) == BASS_ACTIVE_PLAYING;
}

void BassMusicInterface::SetVolume(double volume) {
  if (mBass == nullptr) return;
  if (mBass->mVersion2) {
    // Version 2 takes percent, so 0.5 sets 50. The clamp matters because a negative number turned
    // into a DWORD would become a huge one.
    mBass->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(std::max(Percent(volume), 0)));
    mBass->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(std::max(Percent(volume), 0)));
  } else if (mBass->BASS_SetGlobalVolumes != nullptr) {
    // The older call gets steps of mVolumeScale: 40 * 0.5 passes 20 for all three arguments.
    const auto scaled = static_cast<int>(std::trunc(mVolumeScale * volume));
    mBass->BASS_SetGlobalVolumes(scaled, scaled, scaled);
  }
}

void BassMusicInterface::SetMusicAmplify(int id, double amplification) {
  if (BassMusicInfo* song = Find(id)) {
    mBass->BASS_MusicSetAttribute(song->Channel(), BASS_MUSIC_ATTRIB_AMPLIFY,
                                  static_cast<DWORD>(std::max(Percent(amplification), 0)));
  }
}

void BassMusicInterface::Update() {
  for (auto& [id, song] : mSongs) {
    if (song.mFadeRate == 0) continue;
    // Step advances the fade, and a true result ends the sound. The song stays in the map, so the
    // loop's iterator holds and the song can be played again.
    if (song.Step()) mBass->BASS_ChannelStop(song.Channel());
    SetChannelVolume(song);
  }
}

}  // namespace Lark
