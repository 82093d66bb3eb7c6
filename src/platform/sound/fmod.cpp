/*
 * Plays samples and tracker songs through the shared mixer, behind functions that callers look up
 * by name. One process-wide object owns the loaded samples and songs, and a handle passed in is
 * searched for there before it is used. Playing a sample wraps its PCM in a looping source and
 * puts a fresh voice on a channel, while a song keeps a single voice from loading until unload.
 * Where both locks are needed, the library mutex is taken first and the mixer lock second; new
 * code must keep that order to avoid a deadlock. A flag pairs each acquire of the audio output
 * with one release.
 */
#include "platform/sound/fmod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/sound/audio_output.h"
#include "platform/sound/decoders.h"
#include "platform/sound/entry_point_table.h"
#include "platform/sound/mixer.h"
#include "platform/whole_file.h"

namespace nurax::platform {

// A sample: PCM with its mode and loop points (frames, the end inclusive).
struct FSOUND_SAMPLE {
  // Shared with the sources that play it, so the PCM outlives the sample when a channel still
  // needs it.
  std::shared_ptr<PcmData> data;
  unsigned mode = 0;
  std::uint32_t loop_start = 0;
  std::uint32_t loop_end = 0;
};

struct FMUSIC_MODULE {
  std::shared_ptr<Voice> voice;
  ModuleSource* module = nullptr;  // owned by the voice
  // Starts true to agree with the repeat that FMUSIC_LoadSong turns on.
  bool looping = true;
};

namespace {

// Files are read whole; decoded samples are held whole as well.
constexpr std::size_t max_sound_file_size = std::size_t{64} << 20;
// Applies to decoded Ogg data and to allocated samples, whose size the file limit does not bound.
constexpr std::uint64_t max_sample_bytes = std::uint64_t{256} << 20;

// A sample's PCM; a looping one goes back to its loop start after its loop
// end by itself, so that the voice never sees an end.
class SampleSource : public FrameSource {
 public:
  SampleSource(std::shared_ptr<const PcmData> data, std::uint32_t loop_start, std::uint32_t loop_end)
      : pcm_(pcm_source(data)), frames_(data->frames()), loop_start_(loop_start), loop_end_(loop_end) {}
  std::uint32_t rate() const override { return pcm_->rate(); }
  std::uint32_t channels() const override { return pcm_->channels(); }
  std::size_t read(float* out, std::size_t frames) override {
    // Without looping the PCM is read straight to its end, and the short count tells the voice
    // that it is over.
    if (!looping_) return pcm_->read(out, frames);
    std::size_t done = 0;
    while (done < frames) {
      // Each pass reads at most up to the loop end, then wraps. With a loop from 10 to 15
      // (exclusive), position 13 and 6 frames wanted, the first pass reads 2 frames, the position
      // returns to 10, and the second reads the other 4.
      if (position_ >= loop_end_) {
        position_ = loop_start_;
        pcm_->seek(position_);
      }
      const std::size_t got =
          pcm_->read(out + done * channels(),
                     static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, loop_end_ - position_)));
      // A read that yields nothing ends the loop, which would otherwise spin forever.
      if (got == 0) break;
      position_ += got;
      done += got;
    }
    return done;
  }
  // The position is clamped to the length and kept in step with the PCM reader, as read() measures
  // the distance to the loop end from it. A target past the loop end wraps at the next looping
  // read.
  bool seek(std::uint64_t frame) override {
    position_ = std::min(frame, frames_);
    return pcm_->seek(position_);
  }
  // An empty range cannot loop, as read() would ask for 0 frames and stop. A loop of one frame is
  // fine: start 5 and inclusive end 5 arrive here as 5 and 6.
  void set_looping(bool looping) { looping_ = looping && loop_start_ < loop_end_; }

 private:
  std::unique_ptr<FrameSource> pcm_;
  std::uint64_t frames_;
  std::uint64_t loop_start_;
  std::uint64_t loop_end_;  // exclusive
  std::uint64_t position_ = 0;
  bool looping_ = false;
};

struct FmodChannel {
  std::shared_ptr<Voice> voice;
  SampleSource* source = nullptr;  // owned by the voice
  int volume = 255;
};

// The mutex guards all the other fields. The sets own their items, and callers hold plain pointers
// to them as handles.
struct FmodLibrary {
  std::mutex mutex;
  bool started = false;
  std::set<std::unique_ptr<FSOUND_SAMPLE>> samples;
  std::set<std::unique_ptr<FMUSIC_MODULE>> modules;
  std::array<FmodChannel, fmod_channel_count> channels;
};

FmodLibrary& fmod_library() {
  static FmodLibrary instance;
  return instance;
}

// Compares addresses without dereferencing the item, so a null or unknown handle is simply not
// found. The sets are keyed by unique_ptr, hence the linear search for a raw pointer.
template <class T>
bool owns(const std::set<std::unique_ptr<T>>& set, const T* item) {
  return item != nullptr && std::any_of(set.begin(), set.end(), [item](const auto& p) { return p.get() == item; });
}

unsigned mode_of(const PcmData& data) {
  return (data.bits == 8 ? FSOUND_8BITS : FSOUND_16BITS) | (data.channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
}

// Needs the library mutex held. The source pointer is cleared together with the voice because it
// points into an object the voice owns.
void stop_channel(FmodChannel& c) {
  if (!c.voice) return;
  audio_output().mixer().remove(c.voice);
  c.voice.reset();
  c.source = nullptr;
}

// WAV as it is; Ogg Vorbis decoded to 16-bit samples.
std::shared_ptr<PcmData> decode_sample(const std::string& bytes) {
  if (auto pcm = read_wav(bytes)) return pcm;
  const std::unique_ptr<FrameSource> ogg = ogg_source(bytes);
  if (!ogg) return nullptr;
  auto pcm = std::make_shared<PcmData>();
  pcm->rate = ogg->rate();
  pcm->channels = static_cast<std::uint16_t>(ogg->channels());
  pcm->bits = 16;
  // Room for 4096 frames of two channels.
  std::vector<float> block(4096 * 2);
  for (;;) {
    const std::size_t got = ogg->read(block.data(), 4096);
    if (got == 0) break;
    // Checked before the block is appended, so the buffer never grows past the limit.
    if (pcm->bytes.size() + got * pcm->block_align() > max_sample_bytes) return nullptr;
    for (std::size_t i = 0; i < got * pcm->channels; ++i) {
      // Clamping comes first, so that a decoder overshoot cannot wrap around in 16 bits. A value
      // of 0.5 becomes 16383.5, rounds to 16384 (0x4000) and is stored low byte first as 00 40.
      const auto sample = static_cast<std::int16_t>(std::lrint(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
      pcm->bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      pcm->bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
  }
  // A stream without frames counts as unreadable; FSOUND_Sample_Load subtracts one from the frame
  // count and would wrap at zero.
  if (pcm->bytes.empty()) return nullptr;
  return pcm;
}

bool read_disk_file(const char* path, std::string& bytes) {
  if (path == nullptr) return false;
  std::string error;
  return read_whole_file(path, max_sound_file_size, bytes, error) == WholeFile::done;
}

// Takes the mixer lock itself, so it is called outside any block that holds it.
void set_gains(Voice& voice, double level) {
  const auto gain = static_cast<float>(std::clamp(level, 0.0, 1.0));
  std::lock_guard mix(audio_output().mixer().lock());
  voice.set_gains(gain, gain);
}

// The calls.

signed char FSOUND_SetBufferSize(int) { return 1; }
signed char FSOUND_SetHWND(void*) { return 1; }

signed char FSOUND_Init(int, int, unsigned) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  // A repeated call acquires nothing more, so one close is enough however often this ran. The
  // mixing arguments are ignored.
  if (!l.started) audio_output().acquire();
  l.started = true;
  return 1;
}

// Samples and songs stay loaded, and song voices stay in the mixer; only fmod_unload drops those.
// The channel voices go before the output is released.
void FSOUND_Close() {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  for (FmodChannel& c : l.channels) stop_channel(c);
  if (l.started) audio_output().release();
  l.started = false;
}

// Reading and decoding happen before the mutex is taken, so a large file does not hold up other
// calls. The requested mode is ignored: the flags describe the decoded data and carry no loop bit,
// so looping has to be set on the channel.
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* path, unsigned, int) {
  std::string bytes;
  if (!read_disk_file(path, bytes)) return nullptr;
  std::shared_ptr<PcmData> pcm = decode_sample(bytes);
  if (!pcm) return nullptr;
  auto sample = std::make_unique<FSOUND_SAMPLE>();
  sample->mode = mode_of(*pcm);
  // The default loop is the whole sample, with an inclusive end: 100 frames give 99.
  sample->loop_end = static_cast<std::uint32_t>(pcm->frames() - 1);
  sample->data = std::move(pcm);
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return l.samples.insert(std::move(sample)).first->get();
}

// Without the 8-bit or mono flag the sample is 16-bit or stereo. The mode is stored as given, so a
// loop flag in it takes effect when the sample is played. The index and the default volume, pan
// and priority are ignored.
FSOUND_SAMPLE* FSOUND_Sample_Alloc(int, int frames, unsigned mode, int rate, int, int, int) {
  if (frames <= 0 || rate < 100 || rate > 200000) return nullptr;
  auto pcm = std::make_shared<PcmData>();
  pcm->bits = (mode & FSOUND_8BITS) != 0 ? 8 : 16;
  pcm->channels = (mode & FSOUND_MONO) != 0 ? 1 : 2;
  pcm->rate = static_cast<std::uint32_t>(rate);
  // Widened to 64 bits before multiplying, so the limit is tested on the true size. For 16-bit
  // stereo the limit allows 67108864 frames.
  const std::uint64_t bytes = static_cast<std::uint64_t>(frames) * pcm->block_align();
  if (bytes > max_sample_bytes) return nullptr;
  // Starts as silence, which is 128 for unsigned 8-bit samples and 0 for 16-bit ones.
  pcm->bytes.assign(static_cast<std::size_t>(bytes), pcm->bits == 8 ? 128 : 0);
  auto sample = std::make_unique<FSOUND_SAMPLE>();
  sample->mode = mode;
  sample->loop_end = static_cast<std::uint32_t>(frames - 1);
  sample->data = std::move(pcm);
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return l.samples.insert(std::move(sample)).first->get();
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  // Voices hold the samples they play, so channels may go on playing.
  std::erase_if(l.samples, [sample](const auto& p) { return p.get() == sample; });
}

// Hands out a pointer into the sample's own storage, cut at the end: in 100 bytes, offset 80 with
// length 50 gives 20. There is never a second part.
signed char FSOUND_Sample_Lock(FSOUND_SAMPLE* sample, int offset, int bytes, void** part1, void** part2,
                               unsigned* bytes1, unsigned* bytes2) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  if (!owns(l.samples, sample) || part1 == nullptr || bytes1 == nullptr || offset < 0 || bytes <= 0) return 0;
  std::vector<std::uint8_t>& data = sample->data->bytes;
  if (static_cast<std::size_t>(offset) >= data.size()) return 0;
  *part1 = data.data() + offset;
  *bytes1 =
      static_cast<unsigned>(std::min(static_cast<std::size_t>(bytes), data.size() - static_cast<std::size_t>(offset)));
  if (part2 != nullptr) *part2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  return 1;
}

// Nothing is copied back, as the caller wrote into the storage directly; the result only tells
// whether the sample is known.
signed char FSOUND_Sample_Unlock(FSOUND_SAMPLE* sample, void*, void*, unsigned, unsigned) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return owns(l.samples, sample) ? 1 : 0;
}

// Points are in frames and the end is inclusive, so the last valid end is the frame count minus
// one. A source copies them when playback starts, so a channel already playing keeps its old loop.
// Looping itself is not switched on here.
signed char FSOUND_Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int start, int end) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  if (!owns(l.samples, sample) || start < 0 || end < start ||
      static_cast<std::uint64_t>(end) >= sample->data->frames()) {
    return 0;
  }
  sample->loop_start = static_cast<std::uint32_t>(start);
  sample->loop_end = static_cast<std::uint32_t>(end);
  return 1;
}

// The length is in frames, not bytes; an unknown sample gives 0.
unsigned FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return owns(l.samples, sample) ? static_cast<unsigned>(sample->data->frames()) : 0;
}

// Only the rate comes from the sample; the others are fixed values. Null outputs are skipped.
signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, int* rate, int* volume, int* pan, int* priority) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  if (!owns(l.samples, sample)) return 0;
  if (rate != nullptr) *rate = static_cast<int>(sample->data->rate);
  if (volume != nullptr) *volume = 255;
  if (pan != nullptr) *pan = 128;
  if (priority != nullptr) *priority = 0;
  return 1;
}

unsigned FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return owns(l.samples, sample) ? sample->mode : 0;
}

FmodChannel* channel_of(FmodLibrary& l, int channel) {
  if (channel < 0 || channel >= fmod_channel_count) return nullptr;
  return &l.channels[static_cast<std::size_t>(channel)];
}

// Returns the channel used, or -1 for an unknown sample, a channel out of range or no free
// channel. A sound already on a chosen channel is cut off.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  if (!owns(l.samples, sample)) return -1;
  if (channel == FSOUND_FREE) {
    // Held only while the voices are inspected; the steps below take the mixer lock on their own.
    std::lock_guard mix(audio_output().mixer().lock());
    const auto free = std::find_if(l.channels.begin(), l.channels.end(),
                                   [](const FmodChannel& c) { return !c.voice || !c.voice->playing(); });
    if (free == l.channels.end()) return -1;
    channel = static_cast<int>(free - l.channels.begin());
  }
  FmodChannel* c = channel_of(l, channel);
  if (c == nullptr) return -1;
  stop_channel(*c);
  auto source =
      std::make_unique<SampleSource>(sample->data, sample->loop_start, sample->loop_end + 1);  // the end inclusive
  // The plain pointer is taken before ownership moves into the voice; afterwards the unique_ptr is
  // empty.
  c->source = source.get();
  c->source->set_looping((sample->mode & FSOUND_LOOP_NORMAL) != 0);
  c->voice = std::make_shared<Voice>(std::move(source));
  c->volume = 255;
  set_gains(*c->voice, 1.0);
  {
    std::lock_guard mix(audio_output().mixer().lock());
    // The voice is told not to loop even for a looping sample, because the source wraps by itself
    // and knows the loop points. Gains and state are set before the voice joins the mixer, so it
    // is never mixed half prepared.
    c->voice->play(false);
  }
  audio_output().mixer().add(c->voice);
  return channel;
}

// Runs action on a channel's voice under both locks; false without one.
template <class Action>
signed char with_channel(int channel, Action action) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  FmodChannel* c = channel_of(l, channel);
  if (c == nullptr || !c->voice) return 0;
  std::lock_guard mix(audio_output().mixer().lock());
  return action(*c) ? 1 : 0;
}

// The stopped voice stays on the channel until the next sound replaces it or the library closes.
signed char FSOUND_StopSound(int channel) {
  return with_channel(channel, [](FmodChannel& c) {
    c.voice->stop();
    return true;
  });
}

signed char FSOUND_SetVolume(int channel, int volume) {
  return with_channel(channel, [volume](FmodChannel& c) {
    c.volume = std::clamp(volume, 0, 255);
    // A linear gain, the same on both sides: volume 128 gives 128 / 255, about 0.50.
    const auto gain = static_cast<float>(c.volume / 255.0);
    c.voice->set_gains(gain, gain);
    return true;
  });
}

signed char FSOUND_SetPaused(int channel, signed char paused) {
  return with_channel(channel, [paused](FmodChannel& c) {
    if (paused != 0) {
      c.voice->pause();
    } else if (c.voice->paused()) {
      c.voice->play(c.voice->looping());
    }
    return true;
  });
}

// Changes this channel's source only; the sample's stored mode, used for later plays, is
// untouched.
signed char FSOUND_SetLoopMode(int channel, unsigned mode) {
  return with_channel(channel, [mode](FmodChannel& c) {
    c.source->set_looping((mode & FSOUND_LOOP_NORMAL) != 0);
    return true;
  });
}

signed char FSOUND_IsPlaying(int channel) {
  return with_channel(channel, [](FmodChannel& c) { return c.voice->playing(); });
}

// Streams are looked up, never called.
void* FSOUND_Stream_OpenFile(const char*, unsigned, int) { return nullptr; }
signed char FSOUND_Stream_Close(void*) { return 0; }
int FSOUND_Stream_Play(int, void*) { return -1; }

FMUSIC_MODULE* FMUSIC_LoadSong(const char* path) {
  std::string bytes;
  if (!read_disk_file(path, bytes)) return nullptr;
  std::unique_ptr<ModuleSource> source = ModuleSource::open(bytes);
  if (!source) return nullptr;
  auto module = std::make_unique<FMUSIC_MODULE>();
  // Kept for the repeat and order calls, which the voice does not offer; it stays valid as long as
  // the voice does.
  module->module = source.get();
  module->module->set_repeat(true);
  module->voice = std::make_shared<Voice>(std::move(source));
  // The voice stays in the mixer from here on, and the play and stop calls change only its state.
  audio_output().mixer().add(module->voice);
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  return l.modules.insert(std::move(module)).first->get();
}

// Runs action on a known song under both locks; an unknown handle gives 0 without being
// dereferenced.
template <class Action>
signed char with_module(FMUSIC_MODULE* module, Action action) {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  if (!owns(l.modules, module)) return 0;
  std::lock_guard mix(audio_output().mixer().lock());
  return action(*module) ? 1 : 0;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* module) {
  return with_module(module, [](FMUSIC_MODULE& m) {
    // Rewinding first makes a repeated call begin the song again. The voice itself does not loop,
    // since repeating is the module's task.
    m.voice->seek(0);
    m.voice->play(false);
    return true;
  });
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* module) {
  return with_module(module, [](FMUSIC_MODULE& m) {
    m.voice->stop();
    return true;
  });
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, signed char looping) {
  return with_module(module, [looping](FMUSIC_MODULE& m) {
    m.looping = looping != 0;
    m.module->set_repeat(m.looping);
    return true;
  });
}

signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order) {
  return with_module(module, [order](FMUSIC_MODULE& m) {
    // The voice is rewound before the jump; the other way round, the rewind would undo it. The
    // result is 0 when the module refuses the order.
    m.voice->seek(0);
    return m.module->set_order(order, 0);
  });
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused) {
  return with_module(module, [paused](FMUSIC_MODULE& m) {
    if (paused != 0) {
      m.voice->pause();
    } else if (m.voice->paused()) {
      m.voice->play(false);
    }
    return true;
  });
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume) {
  return with_module(module, [volume](FMUSIC_MODULE& m) {
    // Full volume is 256 here, not 255 as on channels: 128 gives exactly 0.5.
    const auto gain = static_cast<float>(std::clamp(volume, 0, 256) / 256.0);
    m.voice->set_gains(gain, gain);
    return true;
  });
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module) {
  return with_module(module, [](FMUSIC_MODULE& m) { return m.voice->playing(); });
}

}  // namespace

// Names are matched exactly, including the stdcall decoration, whose number counts argument bytes:
// @28 stands for seven 4-byte arguments. The address comes back untyped, so the caller must cast
// it to the signature of the function defined above. An unlisted or null name gives null.
void* fmod_entry_point(const char* name) {
  if (name == nullptr) return nullptr;
  static const EntryPoint entry_points[] = {
      {"_FSOUND_SetBufferSize@4", address_of(FSOUND_SetBufferSize)},
      {"_FSOUND_SetHWND@4", address_of(FSOUND_SetHWND)},
      {"_FSOUND_Init@12", address_of(FSOUND_Init)},
      {"_FSOUND_Close@0", address_of(FSOUND_Close)},
      {"_FSOUND_Sample_Load@16", address_of(FSOUND_Sample_Load)},
      {"_FSOUND_Sample_Alloc@28", address_of(FSOUND_Sample_Alloc)},
      {"_FSOUND_Sample_Free@4", address_of(FSOUND_Sample_Free)},
      {"_FSOUND_Sample_Lock@28", address_of(FSOUND_Sample_Lock)},
      {"_FSOUND_Sample_Unlock@20", address_of(FSOUND_Sample_Unlock)},
      {"_FSOUND_Sample_SetLoopPoints@12", address_of(FSOUND_Sample_SetLoopPoints)},
      {"_FSOUND_Sample_GetLength@4", address_of(FSOUND_Sample_GetLength)},
      {"_FSOUND_Sample_GetDefaults@20", address_of(FSOUND_Sample_GetDefaults)},
      {"_FSOUND_Sample_GetMode@4", address_of(FSOUND_Sample_GetMode)},
      {"_FSOUND_PlaySound@8", address_of(FSOUND_PlaySound)},
      {"_FSOUND_StopSound@4", address_of(FSOUND_StopSound)},
      {"_FSOUND_SetVolume@8", address_of(FSOUND_SetVolume)},
      {"_FSOUND_SetPaused@8", address_of(FSOUND_SetPaused)},
      {"_FSOUND_SetLoopMode@8", address_of(FSOUND_SetLoopMode)},
      {"_FSOUND_IsPlaying@4", address_of(FSOUND_IsPlaying)},
      {"_FSOUND_Stream_OpenFile@12", address_of(FSOUND_Stream_OpenFile)},
      {"_FSOUND_Stream_Close@4", address_of(FSOUND_Stream_Close)},
      {"_FSOUND_Stream_Play@8", address_of(FSOUND_Stream_Play)},
      {"_FMUSIC_LoadSong@4", address_of(FMUSIC_LoadSong)},
      {"_FMUSIC_PlaySong@4", address_of(FMUSIC_PlaySong)},
      {"_FMUSIC_StopSong@4", address_of(FMUSIC_StopSong)},
      {"_FMUSIC_SetLooping@8", address_of(FMUSIC_SetLooping)},
      {"_FMUSIC_SetOrder@8", address_of(FMUSIC_SetOrder)},
      {"_FMUSIC_SetPaused@8", address_of(FMUSIC_SetPaused)},
      {"_FMUSIC_SetMasterVolume@8", address_of(FMUSIC_SetMasterVolume)},
      {"_FMUSIC_IsPlaying@4", address_of(FMUSIC_IsPlaying)},
  };
  return find_entry_point(entry_points, name);
}

// Voices are taken out of the mixer before the songs are destroyed, because clearing the sets
// alone would leave them registered there. The output is released last, and only if a start is
// still open, so this works both with and without an earlier FSOUND_Close.
void fmod_unload() {
  FmodLibrary& l = fmod_library();
  std::lock_guard lock(l.mutex);
  for (FmodChannel& c : l.channels) stop_channel(c);
  for (const auto& module : l.modules) audio_output().mixer().remove(module->voice);
  l.modules.clear();
  l.samples.clear();
  if (l.started) audio_output().release();
  l.started = false;
}

}  // namespace nurax::platform
