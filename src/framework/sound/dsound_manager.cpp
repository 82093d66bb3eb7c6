/*
 * Keeps DirectSound buffers under sound ids and plays them through a fixed set of channels, each
 * owning one instance. GetSoundInstance takes a free channel, builds an instance from the id's
 * buffer, then passes on the id's base pan and volume. Update has to be called repeatedly for
 * fades to advance. The sound lock guards the buffers, paths and lengths shared with loader
 * threads, while the channels, base volumes and base pans are used outside it. Without a
 * DirectSound device the instances are silent and take no buffer.
 */
#include "framework/sound/dsound_manager.h"

#include <algorithm>

#include "framework/sound/fmod_library.h"
#include "framework/sound/sound_cache_file.h"
#include "framework/sound/sound_lock.h"
#include "platform/clock.h"
#include "platform/sound/audio_output.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Finished instances are swept at most this often (besides when a channel
// is needed).
constexpr std::uint32_t cleanup_interval_ms = 1000;
constexpr DWORD primary_descriptor_size = 20;

}  // namespace

DSoundManager::DSoundManager(HWND window, bool useFMod) : mUseFMod(useFMod) {
  mBaseVolumes.fill(1.0);
  if (window != nullptr && SUCCEEDED(DirectSoundCreate(nullptr, &mDirectSound, nullptr))) {
    // The window handle and buffer size must be set before FSOUND_Init, which opens the output
    // with them. A null mFMod only means that no FMOD call is made; DirectSound is set up all the
    // same.
    if (mUseFMod) {
      mFMod = AcquireFModLibrary();
      if (mFMod != nullptr) {
        mFMod->FSOUND_SetHWND(window);
        mFMod->FSOUND_SetBufferSize(200);
        mFMod->FSOUND_Init(44100, 64, 2);
      }
    }
    // Setting the primary buffer's format needs the priority level. When only the normal level is
    // granted, mPrimaryBuffer stays null and the device is still used.
    if (FAILED(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
      mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
    } else {
      DSBUFFERDESC desc;
      desc.dwSize = primary_descriptor_size;
      desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
      if (SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
        WAVEFORMATEX format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        // The derived fields must agree: 2 channels of 16 bits make 4 bytes a frame, and 44100
        // frames of 4 bytes make 176400 bytes a second.
        format.nSamplesPerSec = 44100;
        format.nAvgBytesPerSec = 176400;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        mPrimaryBuffer->SetFormat(&format);
      } else {
        mPrimaryBuffer = nullptr;
      }
    }
  } else {
    mDirectSound = nullptr;
  }
  mCacheFolder = DefaultSoundCacheFolder();
}

// The order matters: instances go first, while the manager they point to is whole, then the
// buffers, then the device that made them. FSOUND_Close is called through the table that
// ReleaseFModLibrary may destroy, so it has to come earlier.
DSoundManager::~DSoundManager() {
  for (auto& channel : mChannels) channel.reset();
  ReleaseSounds();
  if (mPrimaryBuffer != nullptr) mPrimaryBuffer->Release();
  if (mDirectSound != nullptr) {
    if (mFMod != nullptr) mFMod->FSOUND_Close();
    mDirectSound->Release();
    if (mFMod != nullptr) ReleaseFModLibrary();
  }
}

// Returns the id already holding this exact path, or loads into the highest id without a buffer.
// GetFreeSoundId searches from the lowest id, so the two meet only when the table is nearly full.
// A failed load gives -1 without trying another id.
int DSoundManager::FindOrLoadSound(const std::string& path) {
  const CritSectLock lock(GetSoundLock());
  for (unsigned id = 0; id < sound_id_count; ++id) {
    if (mSourcePaths[id] == path) return static_cast<int>(id);
  }
  for (unsigned id = sound_id_count; id-- > 0;) {
    if (mSoundBuffers[id] == nullptr) return LoadSound(id, path) ? static_cast<int>(id) : -1;
  }
  return -1;
}

// Takes no lock itself; both callers here hold the sound lock.
void DSoundManager::DropBuffer(unsigned id) {
  if (mSoundBuffers[id] == nullptr) return;
  mSoundBuffers[id]->Release();
  mSoundBuffers[id] = nullptr;
  mByteLengths[id] = 0;
}

void DSoundManager::ReleaseSound(unsigned id) {
  const CritSectLock lock(GetSoundLock());
  if (id >= sound_id_count || mSoundBuffers[id] == nullptr) return;
  DropBuffer(id);
  mSourcePaths[id].clear();
}

float DSoundManager::GetSoundDuration(unsigned id) {
  const CritSectLock lock(GetSoundLock());
  if (id >= sound_id_count || mSoundBuffers[id] == nullptr) return 0;
  WAVEFORMATEX format;
  // A zero byte rate is refused before the division. At 176400 bytes a second, 352800 bytes last 2
  // seconds.
  if (FAILED(mSoundBuffers[id]->GetFormat(&format, sizeof(format), nullptr)) || format.nAvgBytesPerSec == 0) return 0;
  return static_cast<float>(mByteLengths[id]) / static_cast<float>(format.nAvgBytesPerSec);
}

std::uint32_t DSoundManager::GetSoundSize(unsigned id) {
  const CritSectLock lock(GetSoundLock());
  if (id >= sound_id_count || mSoundBuffers[id] == nullptr) return 0;
  return mByteLengths[id];
}

// Live instances are rewritten at once; the value is also kept for GetEffectVolume.
void DSoundManager::SetVolume(double volume) {
  mEffectVolume = volume;
  for (auto& channel : mChannels) {
    if (channel) channel->ApplyAttenuation();
  }
}

// Reaches only instances handed out afterwards; those already in channels keep the base volume
// they were given.
bool DSoundManager::SetBaseVolume(unsigned id, double volume) {
  if (id >= sound_id_count) return false;
  mBaseVolumes[id] = volume;
  return true;
}

bool DSoundManager::SetBasePan(unsigned id, std::int32_t pan) {
  if (id >= sound_id_count) return false;
  mBasePans[id] = pan;
  return true;
}

void DSoundManager::CleanUpReleasedChannels() {
  for (auto& channel : mChannels) {
    if (channel && channel->IsReleased()) channel.reset();
  }
}

int DSoundManager::FindFreeChannel() {
  const std::uint32_t now = tick_count();
  // The unsigned difference survives a wrap of the tick counter: from 4294967000 to 500 it is 796,
  // so no sweep is due yet.
  if (now - mLastCleanupTime > cleanup_interval_ms) {
    CleanUpReleasedChannels();
    mLastCleanupTime = now;
  }
  for (int i = 0; i < sound_channel_count; ++i) {
    auto& channel = mChannels[static_cast<std::size_t>(i)];
    if (!channel) return i;
    // Between sweeps a finished instance still fills its slot, so it is recycled here on demand.
    if (channel->IsReleased()) {
      channel.reset();
      return i;
    }
  }
  return -1;
}

// The channel keeps ownership of the returned pointer, which is valid only until that channel is
// recycled or released. Null means a bad id, no free channel or, with a device, an id without a
// buffer.
SoundInstance* DSoundManager::GetSoundInstance(unsigned id) {
  if (id >= sound_id_count) return nullptr;
  const int free = FindFreeChannel();
  if (free < 0) return nullptr;
  std::unique_ptr<DSoundInstance> instance;
  if (mDirectSound != nullptr) {
    // Loader threads may be filling other ids meanwhile.
    const CritSectLock lock(GetSoundLock());
    if (mSoundBuffers[id] == nullptr) return nullptr;
    instance = std::make_unique<DSoundInstance>(this, mSoundBuffers[id]);
    instance->SetByteLength(mByteLengths[id]);
  } else {
    instance = std::make_unique<DSoundInstance>(this);
  }
  DSoundInstance* result = instance.get();
  mChannels[static_cast<std::size_t>(free)] = std::move(instance);
  result->SetBasePan(mBasePans[id]);
  result->SetBaseVolume(mBaseVolumes[id]);
  return result;
}

void DSoundManager::ReleaseSounds() {
  const CritSectLock lock(GetSoundLock());
  for (unsigned id = 0; id < sound_id_count; ++id) DropBuffer(id);
}

// Destroys the instances, so pointers obtained from GetSoundInstance must not be used afterwards.
void DSoundManager::ReleaseChannels() {
  for (auto& channel : mChannels) channel.reset();
}

// The master volume is the mixer's own output level; the system's mixer is
// never touched.
double DSoundManager::GetMasterVolume() { return wave_output_volume() / 65535.0; }

void DSoundManager::SetMasterVolume(double volume) {
  // Clamping comes before the conversion, as a negative double cannot be converted to unsigned. A
  // volume of 0.5 gives 32767.5, cut to 32767.
  set_wave_output_volume(static_cast<std::uint32_t>(std::clamp(volume, 0.0, 1.0) * 65535));
}

void DSoundManager::Update() {
  for (auto& channel : mChannels) {
    if (channel) channel->UpdateFade();
  }
}

void DSoundManager::SetCooperativeWindow(HWND window, bool) {
  if (mDirectSound != nullptr) mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds() {
  for (auto& channel : mChannels) {
    if (!channel) continue;
    // Instances started to release themselves are recycled after the stop.
    const bool autoRelease = channel->GetAutoRelease();
    channel->Stop();
    channel->SetAutoRelease(autoRelease);
  }
}

int DSoundManager::GetFreeSoundId() {
  const CritSectLock lock(GetSoundLock());
  for (unsigned id = 0; id < sound_id_count; ++id) {
    if (mSoundBuffers[id] == nullptr) return static_cast<int>(id);
  }
  return -1;
}

int DSoundManager::GetNumSounds() {
  const CritSectLock lock(GetSoundLock());
  int count = 0;
  for (const auto* buffer : mSoundBuffers) count += buffer != nullptr ? 1 : 0;
  return count;
}

void DSoundManager::GetChannelInfo(int& total, int& free, int& playing) {
  // Sweeping first makes finished instances count as free. With 5 of 32 channels still held and 3
  // of them sounding, the results are 32, 27 and 3.
  CleanUpReleasedChannels();
  total = sound_channel_count;
  free = sound_channel_count;
  playing = 0;
  for (auto& channel : mChannels) {
    if (!channel) continue;
    --free;
    if (channel->IsPlaying()) ++playing;
  }
}

// Compares addresses without following the pointer, so it can be asked about an instance that has
// since been recycled.
bool DSoundManager::HoldsInstance(const SoundInstance* instance) const {
  return instance != nullptr &&
         std::any_of(mChannels.begin(), mChannels.end(), [instance](const auto& c) { return c.get() == instance; });
}

std::string DSoundManager::GetSoundPath(unsigned id) {
  const CritSectLock lock(GetSoundLock());
  return id < sound_id_count ? mSourcePaths[id] : std::string{};
}

bool DSoundManager::FadeOutSound(unsigned id, bool stop, double speed) {
  if (id >= sound_id_count) return false;
  mPendingFadeOuts[id] = {-speed, stop};
  return true;
}

}  // namespace Lark
