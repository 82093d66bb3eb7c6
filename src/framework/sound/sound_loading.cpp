// DSoundManager's loading chain: the cache file, then WAV, MP3 (with FMOD),
// Ogg Vorbis and AU files through the pak-aware file functions; decoded
// sounds are written back to the cache.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "foundation/files/data_path.h"
#include "framework/app/folder_functions.h"
#include "framework/app/path_functions.h"
#include "framework/sound/au_reader.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/file_write_time.h"
#include "framework/sound/fmod_library.h"
#include "framework/sound/pak_vorbis.h"
#include "framework/sound/sound_cache_file.h"
#include "framework/sound/sound_log.h"
#include "framework/sound/wav_reader.h"
#include "pak/pak_functions.h"
#include "platform/whole_file.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// A decoded Ogg Vorbis stream cannot be longer than this many frames per
// byte of its file (a packet of one byte gives at most half of the longest
// block), so a forged total is refused before anything is allocated.
constexpr std::uint64_t max_vorbis_frames_per_byte = 4096;

// The silent stand-in of a missing sound: 22050 Hz mono 16-bit, two samples.
constexpr unsigned char silent_placeholder[50] = {
    'R',  'I', 'F', 'F',  42,   0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18,  0, 0, 0, 1, 0, 1, 0, 0x22,
    0x56, 0,   0,   0x44, 0xAC, 0, 0, 2, 0,   16,  0,   18,  0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};

// A cache file matches while its source keeps the recorded time. A source
// inside the archive has no time on disk (0), so its cache matches while it
// is not on disk either.
bool SourceUnchanged(const std::string& sourcePath, const PakFileTime& recorded) {
  // An unresolvable path counts as changed, so the cache file is refused and the sound is decoded
  // from its source again.
  const auto path = nurax::resolve_data_path({}, sourcePath);
  if (!path) return false;
  PakFileTime now;
  static_cast<void>(GetFileWriteTime(*path, now));  // zero when it cannot be read
  // Equality is required, not "no newer", so a source replaced by an older copy also invalidates
  // its cache.
  return now.low == recorded.low && now.high == recorded.high;
}

}  // namespace

// Turns any reader into a filled DirectSound buffer. The reader parses its input and calls the
// sink once format and size are known; the sink creates and locks a buffer of that size and hands
// back its memory, which the reader fills directly. The pointer is valid only until read returns,
// because the unlock follows at once.
bool DSoundManager::LoadPcm(unsigned id, const PcmReader& read) {
  IDirectSoundBuffer* buffer = nullptr;
  void* locked = nullptr;
  DWORD lockedBytes = 0;
  const PcmSink sink = [&](const SoundFormat& format, std::uint32_t bytes) -> std::uint8_t* {
    // Only whole frames are accepted: with 16-bit stereo, a frame is 4 bytes, so 10 bytes are
    // refused.
    if (mDirectSound == nullptr || !IsPlayableFormat(format) || bytes == 0 || bytes % format.BlockAlign() != 0) {
      return nullptr;
    }
    WAVEFORMATEX wave;
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.rate;
    wave.nBlockAlign = static_cast<WORD>(format.BlockAlign());
    wave.nAvgBytesPerSec = format.BytesPerSecond();
    wave.wBitsPerSample = format.bits;
    DSBUFFERDESC desc;
    desc.dwSize = 20;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &wave;
    if (FAILED(mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) return nullptr;
    // The slot's old buffer is dropped only once the new one exists, so a failed creation leaves
    // the slot as it was.
    DropBuffer(id);
    mSoundBuffers[id] = buffer;
    mByteLengths[id] = bytes;
    // Locking from offset 0 over the full size cannot wrap around, so the second pointer and
    // length are not asked for.
    if (FAILED(buffer->Lock(0, bytes, &locked, &lockedBytes, nullptr, nullptr, 0)) || lockedBytes != bytes) {
      locked = nullptr;
      return nullptr;
    }
    return static_cast<std::uint8_t*>(locked);
  };
  bool ok = read(sink);
  // Unlock stands before "&& ok" so that it also runs when the reader failed.
  if (locked != nullptr) ok = SUCCEEDED(buffer->Unlock(locked, lockedBytes, nullptr, 0)) && ok;
  // A half-filled buffer must not stay in the slot. A reader that failed before the sink created a
  // buffer leaves nothing to drop.
  if (!ok && buffer != nullptr && mSoundBuffers[id] == buffer) DropBuffer(id);
  return ok;
}

// Tries the sources in a fixed order and stops at the first that loads. Each failed attempt
// removes its own buffer in LoadPcm, so the next one can use the same id.
bool DSoundManager::LoadSound(unsigned id, const std::string& name) {
  if (id >= sound_id_count) return false;
  // The release comes before any attempt, so a failed load does not bring the id's earlier sound
  // back.
  ReleaseSound(id);
  // Without a DirectSound device, loading counts as a success and no file is opened.
  if (mDirectSound == nullptr) return true;
  mSourcePaths[id] = name;
  const std::string cachePath = SoundCachePath(mCacheFolder, name);
  if (!cachePath.empty()) {
    // A stale cache file makes LoadWav return false through its "dep " check, and the search goes
    // on to the sources.
    if (FileExists(cachePath) && LoadWav(id, cachePath)) return true;
    // Reached when the cache file is absent or was refused; WriteCachedSound below needs the
    // folder.
    MkDir(GetFileDir(cachePath));
  }
  // A WAV source is loaded directly and gets no cache file.
  if (LoadWav(id, name + ".wav")) return true;
  struct Decoder {
    const char* extension;
    bool (DSoundManager::*load)(unsigned, const std::string&);
  };
  // The order decides which file wins when a sound exists in several formats: MP3 before Ogg
  // Vorbis before AU.
  const Decoder decoders[] = {
      {".mp3", &DSoundManager::LoadFmodSample}, {".ogg", &DSoundManager::LoadOgg}, {".au", &DSoundManager::LoadAu}};
  for (const Decoder& decoder : decoders) {
    if (decoder.load == &DSoundManager::LoadFmodSample && !mUseFMod) continue;
    const std::string source = name + decoder.extension;
    if ((this->*decoder.load)(id, source)) {
      // The result is ignored because the sound is already in its buffer; a failed cache write
      // only costs another decoding later.
      WriteCachedSound(id, cachePath, source);
      return true;
    }
  }
  return false;
}

bool DSoundManager::LoadWav(unsigned id, const std::string& path) {
  PakSoundFile file(path);
  if (!file.Open()) return false;
  // Cache files and plain WAV files share this path. The source check is called only for a file
  // with a "dep " chunk, so an ordinary WAV passes without one.
  return LoadPcm(id, [&](const PcmSink& sink) { return ReadWavSound(file, sink, SourceUnchanged, path); });
}

bool DSoundManager::LoadAu(unsigned id, const std::string& path) {
  PakSoundFile file(path);
  if (!file.Open()) return false;
  return LoadPcm(id, [&](const PcmSink& sink) { return ReadAuSound(file, sink, path); });
}

bool DSoundManager::LoadOgg(unsigned id, const std::string& path) {
  PakFile* file = PakFOpen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint64_t fileSize = 0;
  // A failed seek or tell leaves the size at 0, and the length check below then refuses every
  // stream.
  if (PakFSeek(file, 0, SEEK_END) == 0) fileSize = static_cast<std::uint64_t>(std::max(PakFTell(file), 0));
  // Vorbis starts reading at the current position, so the file must be rewound after measuring.
  PakFSeek(file, 0, SEEK_SET);
  OggVorbis_File vorbis;
  const ov_callbacks callbacks{PakVorbisRead, PakVorbisSeek, PakVorbisClose, PakVorbisTell};
  // Once the open succeeds, the file belongs to the Vorbis state and ov_clear closes it through
  // PakVorbisClose; no later path may call PakFClose.
  if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) < 0) {
    // A failed open leaves the file to its opener.
    PakFClose(file);
    sound_warning_log.message() << "not a usable Ogg Vorbis file: " << path;
    return false;
  }
  const vorbis_info* info = ov_info(&vorbis, -1);
  const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
  SoundFormat format;
  if (info != nullptr) {
    // Clamping before the narrowing cast keeps a bad count from wrapping into a plausible one:
    // 65537 channels become 65535, not 1. The bits keep SoundFormat's default of 16, which matches
    // the 2-byte samples requested from ov_read.
    format.channels = static_cast<std::uint16_t>(std::clamp(info->channels, 0, 0xFFFF));
    format.rate = static_cast<std::uint32_t>(std::clamp<long>(info->rate, 0, 0x7FFFFFFF));
  }
  // The frame limit is tested before the multiplication, so the byte product cannot overflow 64
  // bits. A 1000-byte file may claim at most 4096000 frames.
  if (info == nullptr || !IsPlayableFormat(format) || frames <= 0 ||
      static_cast<std::uint64_t>(frames) > fileSize * max_vorbis_frames_per_byte ||
      static_cast<std::uint64_t>(frames) * format.BlockAlign() > max_sound_bytes) {
    ov_clear(&vorbis);
    sound_warning_log.message() << "not a usable Ogg Vorbis file: " << path << " (channels, rate or length)";
    return false;
  }
  const auto bytes = static_cast<std::uint32_t>(static_cast<std::uint64_t>(frames) * format.BlockAlign());
  const bool ok = LoadPcm(id, [&](const PcmSink& sink) {
    std::uint8_t* pcm = sink(format, bytes);
    if (pcm == nullptr) return false;
    std::uint32_t done = 0;
    // One ov_read call may return far less than requested, so the loop continues until the whole
    // buffer is filled.
    while (done < bytes) {
      int section = 0;
      // The arguments 0, 2, 1 select little-endian, 16-bit, signed samples, the layout of a PCM
      // buffer. A call asks for at most 65536 bytes.
      const long got = ov_read(&vorbis, reinterpret_cast<char*>(pcm + done),
                               static_cast<int>(std::min<std::uint32_t>(bytes - done, 1 << 16)), 0, 2, 1, &section);
      // Zero is the end of the stream and a negative value an error; either leaves done short, and
      // LoadPcm then drops the buffer.
      if (got <= 0) break;
      done += static_cast<std::uint32_t>(got);
    }
    return done == bytes;
  });
  // Must follow LoadPcm, whose reader still decodes from this state.
  ov_clear(&vorbis);
  if (!ok) sound_warning_log.message() << "an Ogg Vorbis file ends early: " << path;
  return ok;
}

bool DSoundManager::LoadFmodSample(unsigned id, const std::string& path) {
  if (mFMod == nullptr) return false;
  // The index -1 lets FMOD choose a free sample slot.
  FModLibrary::Sample* sample = mFMod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
  if (sample == nullptr) return false;
  const SoundFormat format = mFMod->SampleFormat(sample);
  // The length is in sample frames. The 64-bit product is compared with max_sound_bytes before it
  // is narrowed for the sink.
  const std::uint64_t bytes = std::uint64_t{mFMod->FSOUND_Sample_GetLength(sample)} * format.BlockAlign();
  const bool ok =
      bytes <= max_sound_bytes && LoadPcm(id, [&](const PcmSink& sink) {
        std::uint8_t* pcm = sink(format, static_cast<std::uint32_t>(bytes));
        if (pcm == nullptr) return false;
        void* part1 = nullptr;
        void* part2 = nullptr;
        unsigned length1 = 0;
        unsigned length2 = 0;
        if (mFMod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(bytes), &part1, &part2, &length1, &length2) != 0) {
          // The copy is capped by both the locked length and the size of the DirectSound buffer.
          std::memcpy(pcm, part1, std::min<std::uint64_t>(length1, bytes));
          mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
        }
        return true;
      });
  // The samples have been copied by now, so FMOD's own sample is freed whether or not the load
  // succeeded.
  mFMod->FSOUND_Sample_Free(sample);
  return ok;
}

// Reads the samples back from the loaded buffer, so one routine serves every decoder.
bool DSoundManager::WriteCachedSound(unsigned id, const std::string& cachePath, const std::string& sourcePath) {
  if (cachePath.empty() || id >= sound_id_count || mSoundBuffers[id] == nullptr) return false;
  IDirectSoundBuffer* buffer = mSoundBuffers[id];
  WAVEFORMATEX wave;
  void* locked = nullptr;
  DWORD lockedBytes = 0;
  if (FAILED(buffer->GetFormat(&wave, sizeof(wave), nullptr)) ||
      FAILED(buffer->Lock(0, mByteLengths[id], &locked, &lockedBytes, nullptr, nullptr, 0))) {
    return false;
  }
  SoundFormat format;
  format.channels = wave.nChannels;
  format.rate = wave.nSamplesPerSec;
  format.bits = wave.wBitsPerSample;
  PakFileTime sourceTime;
  // A source without a readable time is recorded as zero, the same value SourceUnchanged compares
  // with when it finds no time.
  if (!GetFileWriteTime(sourcePath, sourceTime)) sourceTime = PakFileTime{};
  // The file image is built while the buffer is locked; the pointer is no longer valid after
  // Unlock.
  const std::string bytes =
      BuildSoundCacheFile(format, sourcePath, sourceTime, static_cast<const std::uint8_t*>(locked), lockedBytes);
  const bool unlocked = SUCCEEDED(buffer->Unlock(locked, lockedBytes, nullptr, 0));
  std::string error;
  if (!replace_whole_file(cachePath, bytes, error)) {
    // The sound stays loaded; it is decoded again next time.
    sound_warning_log.message() << "the sound cache file cannot be written: " << error;
    return false;
  }
  return unlocked;
}

bool DSoundManager::LoadSilentSound(unsigned id) {
  if (id >= sound_id_count || mDirectSound == nullptr) return false;
  MemorySoundBytes bytes(
      std::string_view(reinterpret_cast<const char*>(silent_placeholder), sizeof(silent_placeholder)));
  // The placeholder goes through the ordinary WAV reader. It has no "dep " chunk, so a null source
  // check does not refuse it.
  return LoadPcm(id, [&](const PcmSink& sink) { return ReadWavSound(bytes, sink, nullptr, "silent placeholder"); });
}

}  // namespace Lark
