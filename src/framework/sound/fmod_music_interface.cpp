/*
 * Plays music through FMOD, either as modules or as decoded samples, with one record per song id.
 * The load methods fill mSongs, and a non-null mModule then sends calls to the FMUSIC functions,
 * while a sample song uses its id as the FSOUND channel number. FadeIn and FadeOut set a rate that
 * takes effect only as Update is called. When the library cannot be bound, the loads here fail and
 * the other calls find no song to act on.
 */
#include "framework/sound/fmod_music_interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/files/data_path.h"
#include "framework/app/folder_functions.h"
#include "framework/app/path_functions.h"
#include "framework/sound/sound_cache_file.h"
#include "framework/sound/sound_log.h"
#include "platform/whole_file.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Bytes in one frame across its channels: 8-bit mono gives 1, 16-bit stereo 2 x 2 = 4.
std::uint32_t FrameBytes(unsigned mode) {
  return ((mode & FSOUND_MONO) != 0 ? 1u : 2u) * ((mode & FSOUND_8BITS) != 0 ? 1u : 2u);
}

}  // namespace

FModMusicInterface::FModMusicInterface() : mFMod(AcquireFModLibrary()) {}

FModMusicInterface::~FModMusicInterface() {
  // The library's samples and modules go when it is unloaded.
  if (mFMod != nullptr) ReleaseFModLibrary();
}

FModMusicInfo* FModMusicInterface::Find(int id) {
  const auto it = mSongs.find(id);
  return it == mSongs.end() ? nullptr : &it->second;
}

// An empty result means an unknown id, which a plain 0 could not tell from a silent song.
std::optional<double> FModMusicInterface::GetSongVolume(int id) const {
  const auto it = mSongs.find(id);
  if (it == mSongs.end()) return std::nullopt;
  return it->second.mVolume;
}

// The song's own volume, the overall volume and a scale for its kind are multiplied, then cut to
// an integer. With a scale of 100, volumes of 0.5 and 0.25 give 12.5, sent as 12.
void FModMusicInterface::ApplySongVolume(int id, const FModMusicInfo& song) {
  if (song.mModule != nullptr) {
    mFMod->FMUSIC_SetMasterVolume(song.mModule,
                                  static_cast<int>(std::trunc(song.mVolume * mVolume * mModuleVolumeScale)));
  } else {
    mFMod->FSOUND_SetVolume(id, static_cast<int>(std::trunc(song.mVolume * mVolume * mSampleVolumeScale)));
  }
}

// Takes over the song's sample. The result is true even for an id already in use, so a repeated
// load counts as success with the first song kept.
bool FModMusicInterface::AddSong(int id, FModMusicInfo song) {
  if (mSongs.contains(id)) {
    // The id keeps its song; the new sample is not kept either.
    if (song.mSample != nullptr) mFMod->FSOUND_Sample_Free(song.mSample);
    return true;
  }
  mSongs.emplace(id, song);
  return true;
}

bool FModMusicInterface::LoadMusic(int id, const std::string& path) {
  if (mFMod == nullptr) return false;
  // Modules cannot be freed one by one: an id that holds a song loads nothing.
  if (mSongs.contains(id)) return true;
  FModMusicInfo song;
  song.mModule = mFMod->FMUSIC_LoadSong(path.c_str());
  if (song.mModule == nullptr) return false;
  return AddSong(id, song);
}

// Tries the cached WAV first; failing that, it loads the path with ".ogg" appended and stores the
// PCM for the next load. The caller owns the returned sample, which is null when neither loads.
// Trouble with the cache never costs the caller a decoded sample.
FModLibrary::Sample* FModMusicInterface::LoadCachedSample(const std::string& path) {
  const std::string folder = DefaultSoundCacheFolder();
  const std::string cached =
      folder.empty() ? std::string{} : nurax::resolve_data_path(folder, GetFileName(path, true) + ".wav").value_or("");
  if (!cached.empty()) {
    MkDir(GetFileDir(cached));
    if (FModLibrary::Sample* sample = mFMod->FSOUND_Sample_Load(-1, cached.c_str(), 0, 0)) return sample;
  }
  FModLibrary::Sample* sample = mFMod->FSOUND_Sample_Load(-1, (path + ".ogg").c_str(), 0, 0);
  if (sample == nullptr || cached.empty()) return sample;
  const SoundFormat format = mFMod->SampleFormat(sample);
  // The library counts length in frames but locks in bytes: 44100 frames of 16-bit stereo are
  // 176400 bytes. The 64-bit product is checked against the limit before it is narrowed to int.
  const std::uint64_t length = std::uint64_t{mFMod->FSOUND_Sample_GetLength(sample)} * format.BlockAlign();
  void* part1 = nullptr;
  void* part2 = nullptr;
  unsigned length1 = 0;
  unsigned length2 = 0;
  if (length == 0 || length > max_sound_bytes ||
      mFMod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(length), &part1, &part2, &length1, &length2) == 0) {
    return sample;
  }
  // The PCM has to be copied into the WAV string before the unlock, after which the locked
  // pointers are no longer valid.
  const std::string wav = BuildWavFile(format, static_cast<const std::uint8_t*>(part1),
                                       static_cast<std::uint32_t>(std::min<std::uint64_t>(length1, length)));
  mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
  std::string error;
  if (!replace_whole_file(cached, wav, error)) {
    // The sample plays all the same; it is decoded again next time.
    sound_warning_log.message() << "the music cache file cannot be written: " << error;
  }
  return sample;
}

bool FModMusicInterface::LoadSample(int id, const std::string& path, bool loop) {
  if (mFMod == nullptr) return false;
  FModMusicInfo song;
  song.mSample = LoadCachedSample(path);
  if (song.mSample == nullptr) return false;
  song.mLoop = loop;
  return AddSong(id, song);
}

// Joins the intro and the loop part into one sample whose loop points cover only the second, so
// the passage between them needs no second sound to be started. Both parts are temporary and are
// freed on every path; only the joined sample reaches AddSong.
bool FModMusicInterface::LoadSampleWithIntro(int id, const std::string& introPath, const std::string& loopPath,
                                             bool loop) {
  if (mFMod == nullptr) return false;
  FModLibrary::Sample* intro = LoadCachedSample(introPath);
  FModLibrary::Sample* body = LoadCachedSample(loopPath);
  const auto freeBoth = [&] {
    if (intro != nullptr) mFMod->FSOUND_Sample_Free(intro);
    if (body != nullptr) mFMod->FSOUND_Sample_Free(body);
  };
  int introRate = 0;
  int bodyRate = 0;
  // The null tests come first because the later calls need both samples. Rate and mode must match,
  // since the parts are joined as raw bytes without conversion.
  if (intro == nullptr || body == nullptr ||
      mFMod->FSOUND_Sample_GetDefaults(intro, &introRate, nullptr, nullptr, nullptr) == 0 ||
      mFMod->FSOUND_Sample_GetDefaults(body, &bodyRate, nullptr, nullptr, nullptr) == 0 || introRate != bodyRate ||
      mFMod->FSOUND_Sample_GetMode(intro) != mFMod->FSOUND_Sample_GetMode(body)) {
    freeBoth();
    return false;
  }
  const unsigned mode = mFMod->FSOUND_Sample_GetMode(intro);
  const std::uint64_t introFrames = mFMod->FSOUND_Sample_GetLength(intro);
  const std::uint64_t bodyFrames = mFMod->FSOUND_Sample_GetLength(body);
  const std::uint32_t frameBytes = FrameBytes(mode);
  // With 4-byte frames, an intro of 1000 frames and a body of 3000 make 16000 bytes; the loop then
  // runs from frame 1000 to frame 3999.
  const std::uint64_t totalBytes = (introFrames + bodyFrames) * frameBytes;
  FModLibrary::Sample* joined = totalBytes == 0 || totalBytes > max_sound_bytes
                                    ? nullptr
                                    : mFMod->FSOUND_Sample_Alloc(-1, static_cast<int>(introFrames + bodyFrames),
                                                                 mode | FSOUND_LOOP_NORMAL, introRate, 255, 128, 0);
  if (joined == nullptr) {
    freeBoth();
    return false;
  }
  void* target = nullptr;
  void* unused = nullptr;
  unsigned targetBytes = 0;
  unsigned unusedBytes = 0;
  if (mFMod->FSOUND_Sample_Lock(joined, 0, static_cast<int>(totalBytes), &target, &unused, &targetBytes,
                                &unusedBytes) != 0) {
    std::uint64_t at = 0;
    // The offset is in bytes, so a 1000-frame intro of 4-byte frames puts the body at 4000. It
    // advances even when a part cannot be locked, which keeps the body where the loop points
    // expect it.
    for (FModLibrary::Sample* part : {intro, body}) {
      const std::uint64_t bytes = std::uint64_t{mFMod->FSOUND_Sample_GetLength(part)} * frameBytes;
      void* source = nullptr;
      void* source2 = nullptr;
      unsigned sourceBytes = 0;
      unsigned sourceBytes2 = 0;
      if (bytes != 0 && mFMod->FSOUND_Sample_Lock(part, 0, static_cast<int>(bytes), &source, &source2, &sourceBytes,
                                                  &sourceBytes2) != 0) {
        std::memcpy(static_cast<char*>(target) + at, source, std::min<std::uint64_t>(sourceBytes, targetBytes - at));
        mFMod->FSOUND_Sample_Unlock(part, source, source2, sourceBytes, sourceBytes2);
      }
      at += bytes;
    }
    mFMod->FSOUND_Sample_Unlock(joined, target, unused, targetBytes, unusedBytes);
  }
  freeBoth();
  // The loop is the appended part: from the end of the intro to the last
  // frame (the library's loop end is inclusive).
  mFMod->FSOUND_Sample_SetLoopPoints(joined, static_cast<int>(introFrames),
                                     static_cast<int>(introFrames + bodyFrames - 1));
  FModMusicInfo song;
  song.mSample = joined;
  song.mLoop = loop;
  return AddSong(id, song);
}

// The loop mode is set on the channel once the sample plays there, overriding the sample's own. A
// joined sample is allocated as looping, so this is what makes it play just once when mLoop is
// false.
void FModMusicInterface::StartSample(int id, const FModMusicInfo& song) {
  mFMod->FSOUND_PlaySound(id, song.mSample);
  mFMod->FSOUND_SetLoopMode(id, song.mLoop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
}

// Starts at the song's full volume and cancels a running fade. The offset and noLoop apply to
// modules only; a sample follows the loop flag given when it was loaded.
void FModMusicInterface::PlayMusic(int id, int offset, bool noLoop) {
  FModMusicInfo* song = Find(id);
  if (song == nullptr) return;
  song->mVolume = song->mMaxVolume;
  song->mFadeRate = 0;
  if (song->mModule != nullptr) {
    ApplySongVolume(id, *song);
    mFMod->FMUSIC_SetLooping(song->mModule, noLoop ? 0 : 1);
    mFMod->FMUSIC_PlaySong(song->mModule);
    // The order is set after the start, since FMUSIC_PlaySong begins the module from its
    // beginning.
    mFMod->FMUSIC_SetOrder(song->mModule, offset);
  } else {
    // The volume belongs to the channel, so it is set once the sample occupies it.
    StartSample(id, *song);
    ApplySongVolume(id, *song);
  }
}

// The volume is not reset, so the fade rises from the present level: from 0 after StopMusic, or
// from partway if a fade-out was running. A song already playing is not restarted, and an offset
// of -1 leaves a module's position alone.
void FModMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop) {
  FModMusicInfo* song = Find(id);
  if (song == nullptr) return;
  song->mFadeRate = speed;
  if (song->mModule != nullptr) {
    ApplySongVolume(id, *song);
    mFMod->FMUSIC_SetLooping(song->mModule, noLoop ? 0 : 1);
    if (mFMod->FMUSIC_IsPlaying(song->mModule) == 0) mFMod->FMUSIC_PlaySong(song->mModule);
    if (offset != -1) mFMod->FMUSIC_SetOrder(song->mModule, offset);
  } else {
    if (mFMod->FSOUND_IsPlaying(id) == 0) StartSample(id, *song);
    ApplySongVolume(id, *song);
  }
}

void FModMusicInterface::StopMusic(int id) {
  FModMusicInfo* song = Find(id);
  if (song == nullptr) return;
  // Zeroed so that a later FadeIn starts from silence; PlayMusic puts the full volume back.
  song->mVolume = 0;
  if (song->mModule != nullptr) {
    mFMod->FMUSIC_StopSong(song->mModule);
  } else {
    mFMod->FSOUND_StopSound(id);
  }
}

void FModMusicInterface::StopAllMusic() {
  for (auto& [id, song] : mSongs) StopMusic(id);
}

// Leaves the song's volume and fade rate alone, so a fade in progress still advances in Update
// while paused.
void FModMusicInterface::PauseMusic(int id) {
  if (FModMusicInfo* song = Find(id)) {
    if (song->mModule != nullptr) {
      mFMod->FMUSIC_SetPaused(song->mModule, 1);
    } else {
      mFMod->FSOUND_SetPaused(id, 1);
    }
  }
}

void FModMusicInterface::ResumeMusic(int id) {
  if (FModMusicInfo* song = Find(id)) {
    if (song->mModule != nullptr) {
      mFMod->FMUSIC_SetPaused(song->mModule, 0);
    } else {
      mFMod->FSOUND_SetPaused(id, 0);
    }
  }
}

// Only records the fade; Update carries it out. The speed is given as positive and stored negated,
// opposite to FadeIn, and a speed of 0 leaves a rate that Update skips.
void FModMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed) {
  if (FModMusicInfo* song = Find(id)) {
    song->mFadeRate = -speed;
    song->mStopWhenFaded = stopWhenFaded;
  }
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  for (auto& [id, song] : mSongs) FadeOut(id, stopWhenFaded, speed);
}

// Does not cancel a fade: the next Update goes on from the volume set here.
void FModMusicInterface::SetSongVolume(int id, double volume) {
  if (FModMusicInfo* song = Find(id)) {
    song->mVolume = volume;
    ApplySongVolume(id, *song);
  }
}

bool FModMusicInterface::IsPlaying(int id) {
  const FModMusicInfo* song = Find(id);
  if (song == nullptr) return false;
  return (song->mModule != nullptr ? mFMod->FMUSIC_IsPlaying(song->mModule) : mFMod->FSOUND_IsPlaying(id)) != 0;
}

// Each song keeps its own volume and is rescaled from it, so lowering and restoring the overall
// volume loses nothing.
void FModMusicInterface::SetVolume(double volume) {
  mVolume = volume;
  for (auto& [id, song] : mSongs) ApplySongVolume(id, song);
}

void FModMusicInterface::Update() {
  for (auto& [id, song] : mSongs) {
    if (song.mFadeRate == 0) continue;
    // A true result from Step asks for the song to be stopped. The record stays in mSongs, so the
    // song can be started again without loading.
    if (song.Step()) {
      if (song.mModule != nullptr) {
        mFMod->FMUSIC_StopSong(song.mModule);
      } else {
        mFMod->FSOUND_StopSound(id);
      }
    }
    ApplySongVolume(id, song);
  }
}

}  // namespace Lark
