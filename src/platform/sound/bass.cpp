/*
 * Plays streams and tracker modules held in memory through the process's mixer, behind functions
 * looked up by name. A load call copies the bytes, makes a decoder and wraps it in a voice; the
 * channel holding that voice is filed under a number, by which later calls find it. Loading needs
 * BASS_Init first, and BASS_Free removes the channels and gives the output back. All state sits in
 * one Library; a call that needs both locks takes the library's mutex first, then the mixer's.
 */
#include "platform/sound/bass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sound/audio_output.h"
#include "platform/sound/decoders.h"
#include "platform/sound/entry_point_table.h"
#include "platform/sound/mixer.h"

namespace nurax::platform {
namespace {

// A loaded stream or module, as a caller's handle names it. The volume settings are kept here
// apart from the voice's gains, so that apply can work the gains out again whenever one of the
// factors changes.
struct Channel {
  std::shared_ptr<Voice> voice;
  ModuleSource* module = nullptr;  // owned by the voice; null for a stream
  std::uint32_t channels = 2;      // of the decoded data, for byte positions
  double volume = 1.0;             // 0 to 1 (the call's 0 to 100)
  double amplify = 1.0;            // modules: the amplification / 50
  int pan = 0;
};

// The library's state; its calls come from the main thread, the lock keeps
// them apart from the mixer all the same.
struct Library {
  // Where the mixer's lock is needed too, this one is taken first; the reverse order could
  // deadlock.
  std::mutex mutex;
  bool started = false;
  int error = BASS_OK;
  // Counts up from 1, because the load calls answer 0 for failure. BASS_Free does not set it back,
  // so a handle from before it is not given out again by the next loads.
  DWORD next_handle = 1;
  std::map<DWORD, Channel> channels;
  DWORD stream_volume = 100;  // global volumes, 0 to 100
  DWORD music_volume = 100;
  DWORD buffer_length = 500;
};

Library& library() {
  static Library instance;
  return instance;
}

// Takes no lock, so it can be called with the library's mutex held. FALSE cast to DWORD is the 0
// that the load calls answer on failure.
BOOL fail(int code) {
  library().error = code;
  return FALSE;
}

// Applies the channel's volume, the global volume of its kind and its pan.
void apply(Library& l, Channel& c) {
  const double global = (c.module != nullptr ? l.music_volume : l.stream_volume) / 100.0;
  // With volume 50, a music volume of 80 and the default amplification, a module's level is 0.5 *
  // 0.8 * 1 = 0.4. A pan of 50 then gives left 0.4 * 0.5 = 0.2 and right 0.4, since the min keeps
  // the favoured side from rising above the level.
  const double level = c.volume * global * (c.module != nullptr ? c.amplify : 1.0);
  const double pan = c.pan / 100.0;
  const auto left = static_cast<float>(level * std::min(1.0, 1.0 - pan));
  const auto right = static_cast<float>(level * std::min(1.0, 1.0 + pan));
  std::lock_guard lock(audio_output().mixer().lock());
  c.voice->set_gains(left, right);
}

Channel* find(Library& l, DWORD handle) {
  const auto it = l.channels.find(handle);
  if (it == l.channels.end()) {
    l.error = BASS_ERROR_HANDLE;
    return nullptr;
  }
  return &it->second;
}

// Takes over the decoder and files it as a new channel. The caller holds the library's mutex and
// has checked that the decoder exists; module points to that same decoder, or is null for a
// stream.
DWORD add_channel(Library& l, std::unique_ptr<FrameSource> source, ModuleSource* module, DWORD flags) {
  Channel c;
  c.channels = source->channels();
  c.module = module;
  c.voice = std::make_shared<Voice>(std::move(source));
  {
    // Released at the end of this block, before apply takes the same lock.
    std::lock_guard lock(audio_output().mixer().lock());
    c.voice->set_looping((flags & BASS_SAMPLE_LOOP) != 0);
  }
  // Looping is left to the voice's flag; a module that repeated by itself would not come to its
  // end.
  if (module != nullptr) module->set_repeat(false);
  const DWORD handle = l.next_handle++;
  auto& stored = l.channels[handle] = std::move(c);
  // The gains are set before the mixer gets the voice, so no frame is mixed at the wrong level.
  apply(l, stored);
  audio_output().mixer().add(stored.voice);
  l.error = BASS_OK;
  return handle;
}

bool free_channel(Library& l, DWORD handle) {
  const auto it = l.channels.find(handle);
  if (it == l.channels.end()) return fail(BASS_ERROR_HANDLE) != FALSE;
  audio_output().mixer().remove(it->second.voice);
  l.channels.erase(it);
  return true;
}

// Copies the bytes, so the caller may reuse its memory after the load call. An empty result stands
// for refused input, and the load calls turn it into BASS_ERROR_ILLPARAM.
std::string file_bytes(BOOL memory, const void* file, QWORD offset, QWORD length) {
  if (memory == FALSE || file == nullptr || length == 0) return {};  // only files in memory are offered
  return std::string(static_cast<const char*>(file) + offset, static_cast<std::size_t>(length));
}

// The calls.

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  if (l.started) return fail(14);  // already initialised
  l.started = true;
  // The answer is not looked at, so BASS_Init succeeds without a device too. The release in
  // BASS_Free matches this acquire either way, since a failed one is counted as well.
  audio_output().acquire();
  l.error = BASS_OK;
  return TRUE;
}

BOOL BASS_Free() {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  if (!l.started) return fail(BASS_ERROR_INIT);
  for (auto& [handle, c] : l.channels) audio_output().mixer().remove(c.voice);
  l.channels.clear();
  l.started = false;
  audio_output().release();
  return TRUE;
}

BOOL BASS_Start() { return library().started ? TRUE : fail(BASS_ERROR_INIT); }

// Pauses the voices but keeps the channels, so their handles stay valid.
BOOL BASS_Stop() {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  std::lock_guard mix(audio_output().mixer().lock());
  for (auto& [handle, c] : l.channels) c.voice->pause();
  return TRUE;
}

DWORD BASS_SetConfig(DWORD option, DWORD value) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  switch (option) {
    case BASS_CONFIG_BUFFER:
      // Only kept for BASS_GetConfig to report; no channel setting is derived from it.
      l.buffer_length = value;
      break;
    case BASS_CONFIG_GVOL_STREAM:
      l.stream_volume = std::min<DWORD>(value, 100);
      break;
    case BASS_CONFIG_GVOL_MUSIC:
      l.music_volume = std::min<DWORD>(value, 100);
      break;
    default:
      return static_cast<DWORD>(fail(BASS_ERROR_ILLPARAM));
  }
  // A global volume is a factor in the channels' gains, so these are worked out anew.
  for (auto& [handle, c] : l.channels) apply(l, c);
  return TRUE;
}

DWORD BASS_GetConfig(DWORD option) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  switch (option) {
    case BASS_CONFIG_BUFFER:
      return l.buffer_length;
    case BASS_CONFIG_GVOL_STREAM:
      return l.stream_volume;
    case BASS_CONFIG_GVOL_MUSIC:
      return l.music_volume;
    default:
      return static_cast<DWORD>(-1);
  }
}

BOOL BASS_SetGlobalVolumes(int music, int, int stream) {
  // BASS_SetConfig takes the mutex itself, so it must not be held here. The clamp comes before the
  // cast, which would turn -1 into a huge value and so into full volume.
  BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(std::clamp(music, 0, 100)));
  BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(std::clamp(stream, 0, 100)));
  return TRUE;
}

BOOL BASS_SetVolume(DWORD volume) {
  set_wave_output_volume(std::min<DWORD>(volume, 100) * 65535 / 100);
  return TRUE;
}

DWORD BASS_GetVolume() { return wave_output_volume() * 100 / 65535; }

DWORD BASS_GetVersion() { return 0x02030000; }

// Runs action on the channel's voice under the library's and the mixer's
// locks; `missing` when no channel has the handle.
template <class R, class Action>
R with_voice(DWORD handle, R missing, Action action) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return missing;
  // Held while action runs, as is the library's mutex: an action must not call anything that takes
  // either lock again, such as apply.
  std::lock_guard mix(audio_output().mixer().lock());
  return action(*c);
}

BOOL BASS_ChannelStop(DWORD handle) {
  return with_voice(handle, BOOL{FALSE}, [](Channel& c) -> BOOL {
    c.voice->stop();
    return TRUE;
  });
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  return with_voice(handle, BOOL{FALSE}, [restart](Channel& c) -> BOOL {
    if (restart != FALSE) c.voice->seek(0);
    // play takes the loop flag as its argument, so the voice's own is handed back to keep it as it
    // was.
    c.voice->play(c.voice->looping());
    return TRUE;
  });
}

BOOL BASS_ChannelPause(DWORD handle) {
  return with_voice(handle, BOOL{FALSE}, [](Channel& c) -> BOOL {
    if (!c.voice->playing()) return fail(24);  // not playing
    c.voice->pause();
    return TRUE;
  });
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  return with_voice(handle, DWORD{BASS_ACTIVE_STOPPED}, [](Channel& c) -> DWORD {
    if (!c.voice->playing()) return BASS_ACTIVE_STOPPED;
    return c.voice->paused() ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING;
  });
}

// Frequency -1 (or 0) and pan -101 leave those unchanged, as volume -1 does.
BOOL BASS_ChannelSetAttributes(DWORD handle, int frequency, int volume, int pan) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return FALSE;
  if (volume >= 0) c->volume = std::min(volume, 100) / 100.0;
  // -101 lies just outside the range and so is free to mean unchanged; other values are clamped,
  // -150 to -100 for instance.
  if (pan != -101) c->pan = std::clamp(pan, -100, 100);
  if (frequency > 0) {
    std::lock_guard mix(audio_output().mixer().lock());
    c->voice->set_frequency(frequency);
  }
  apply(l, *c);
  return TRUE;
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* frequency, DWORD* volume, int* pan) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return FALSE;
  if (frequency != nullptr) {
    std::lock_guard mix(audio_output().mixer().lock());
    *frequency = static_cast<DWORD>(c->voice->frequency());
  }
  // Rounded because the stored fraction is inexact: 29 comes back as 28.999..., which a plain cast
  // would cut to 28.
  if (volume != nullptr) *volume = static_cast<DWORD>(std::lround(c->volume * 100));
  if (pan != nullptr) *pan = c->pan;
  return TRUE;
}

// Modules: the order in the low 16 bits, the row above it; streams: bytes
// of the decoded 16-bit data.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return FALSE;
  std::lock_guard mix(audio_output().mixer().lock());
  if (c->module != nullptr) {
    const auto order = static_cast<int>(position & 0xFFFF);
    // 0x00100003 is order 3, row 16.
    const auto row = static_cast<int>((position >> 16) & 0x7FFF);
    c->voice->seek(0);
    // Comes after the seek to 0, which could otherwise take the module away from the order just
    // set.
    c->module->set_order(order, row);
  } else {
    // A frame is 2 bytes per channel: in stereo, byte 176400 is frame 44100. A position inside a
    // frame is rounded down to its start.
    c->voice->seek(position / (2 * c->channels));
  }
  return TRUE;
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return static_cast<QWORD>(-1);
  std::lock_guard mix(audio_output().mixer().lock());
  return c->voice->position() * 2 * c->channels;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return FALSE;
  std::lock_guard mix(audio_output().mixer().lock());
  c->voice->set_looping((flags & BASS_SAMPLE_LOOP) != 0);
  return TRUE;
}

DWORD BASS_StreamCreateFile(BOOL memory, const void* file, QWORD offset, QWORD length, DWORD flags) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  if (!l.started) return static_cast<DWORD>(fail(BASS_ERROR_INIT));
  std::string bytes = file_bytes(memory, file, offset, length);
  if (bytes.empty()) return static_cast<DWORD>(fail(BASS_ERROR_ILLPARAM));
  std::unique_ptr<FrameSource> source;
  // WAV is tried first and leaves bytes untouched; only when it is refused are they moved into the
  // Ogg decoder, which keeps them.
  if (auto pcm = read_wav(bytes)) {
    source = pcm_source(std::move(pcm));
  } else {
    source = ogg_source(std::move(bytes));
  }
  if (!source) return static_cast<DWORD>(fail(BASS_ERROR_FILEFORM));
  return add_channel(l, std::move(source), nullptr, flags);
}

BOOL BASS_StreamFree(DWORD handle) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  return free_channel(l, handle) ? TRUE : FALSE;
}

DWORD BASS_MusicLoad(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  if (!l.started) return static_cast<DWORD>(fail(BASS_ERROR_INIT));
  // A length of 0 means "the whole file"; from memory that size is unknown.
  const std::string bytes = file_bytes(memory, file, offset, length);
  if (bytes.empty()) return static_cast<DWORD>(fail(BASS_ERROR_ILLPARAM));
  std::unique_ptr<ModuleSource> module = ModuleSource::open(bytes);
  if (!module) return static_cast<DWORD>(fail(BASS_ERROR_FILEFORM));
  // Taken before the move empties the pointer. It stays good as long as the channel's voice, which
  // owns the module from then on.
  ModuleSource* raw = module.get();
  return add_channel(l, std::move(module), raw, flags);
}

BOOL BASS_MusicFree(DWORD handle) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  return free_channel(l, handle) ? TRUE : FALSE;
}

BOOL BASS_MusicSetAttribute(DWORD handle, DWORD attribute, DWORD value) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr) return FALSE;
  if (attribute != BASS_MUSIC_ATTRIB_AMPLIFY || c->module == nullptr) return fail(BASS_ERROR_NOTAVAIL);
  // 50 is the neutral value: 0 silences the module and 100 doubles its level.
  c->amplify = std::min<DWORD>(value, 100) / 50.0;
  apply(l, *c);
  return TRUE;
}

DWORD BASS_MusicGetAttribute(DWORD handle, DWORD attribute) {
  Library& l = library();
  std::lock_guard lock(l.mutex);
  Channel* c = find(l, handle);
  if (c == nullptr || attribute != BASS_MUSIC_ATTRIB_AMPLIFY) return static_cast<DWORD>(-1);
  return static_cast<DWORD>(std::lround(c->amplify * 50));
}

// Worth reading only after a failure: just BASS_Init and add_channel set BASS_OK again.
int BASS_ErrorGetCode() { return library().error; }

// Entry points the music back end looks up but never calls.
DWORD not_available() { return static_cast<DWORD>(fail(BASS_ERROR_NOTAVAIL)); }

}  // namespace

// The functions above are local to this source, so this lookup is the way to them, and a new one
// needs its row in the table. A null or unknown name gives null.
void* bass_entry_point(const char* name) {
  if (name == nullptr) return nullptr;
  static const EntryPoint entry_points[] = {
      {"BASS_Init", address_of(BASS_Init)},
      {"BASS_Free", address_of(BASS_Free)},
      {"BASS_Stop", address_of(BASS_Stop)},
      {"BASS_Start", address_of(BASS_Start)},
      {"BASS_SetGlobalVolumes", address_of(BASS_SetGlobalVolumes)},
      {"BASS_SetVolume", address_of(BASS_SetVolume)},
      {"BASS_SetConfig", address_of(BASS_SetConfig)},
      {"BASS_GetConfig", address_of(BASS_GetConfig)},
      {"BASS_GetVolume", address_of(BASS_GetVolume)},
      {"BASS_GetVersion", address_of(BASS_GetVersion)},
      {"BASS_ChannelStop", address_of(BASS_ChannelStop)},
      {"BASS_ChannelPlay", address_of(BASS_ChannelPlay)},
      {"BASS_ChannelPause", address_of(BASS_ChannelPause)},
      {"BASS_ChannelSetAttributes", address_of(BASS_ChannelSetAttributes)},
      {"BASS_ChannelGetAttributes", address_of(BASS_ChannelGetAttributes)},
      {"BASS_ChannelSetPosition", address_of(BASS_ChannelSetPosition)},
      {"BASS_ChannelGetPosition", address_of(BASS_ChannelGetPosition)},
      {"BASS_ChannelIsActive", address_of(BASS_ChannelIsActive)},
      {"BASS_ChannelSetFlags", address_of(BASS_ChannelSetFlags)},
      {"BASS_MusicLoad", address_of(BASS_MusicLoad)},
      {"BASS_MusicFree", address_of(BASS_MusicFree)},
      {"BASS_MusicGetAttribute", address_of(BASS_MusicGetAttribute)},
      {"BASS_MusicSetAttribute", address_of(BASS_MusicSetAttribute)},
      {"BASS_StreamCreateFile", address_of(BASS_StreamCreateFile)},
      {"BASS_StreamFree", address_of(BASS_StreamFree)},
      {"BASS_ErrorGetCode", address_of(BASS_ErrorGetCode)},
  };
  static const char* const not_available_names[] = {
      "BASS_GetInfo",
      "BASS_ChannelSlideAttributes",
      "BASS_ChannelIsSliding",
      "BASS_ChannelGetLevel",
      "BASS_ChannelSetSync",
      "BASS_ChannelRemoveSync",
      "BASS_ChannelGetData",
      "BASS_FXSetParameters",
      "BASS_FXGetParameters",
      "BASS_ChannelSetFX",
      "BASS_ChannelRemoveFX",
      "BASS_MusicGetOrders",
      "BASS_MusicGetOrderPosition",
      "BASS_SampleLoad",
      "BASS_SampleFree",
      "BASS_SampleSetInfo",
      "BASS_SampleGetInfo",
      "BASS_SampleGetChannel",
      "BASS_SampleStop",
      "BASS_PluginLoad",
      "BASS_ChannelGetLength",
      "BASS_ChannelPreBuf",
  };
  if (void* address = find_entry_point(entry_points, name)) return address;
  for (const char* other : not_available_names) {
    if (std::strcmp(other, name) == 0) return address_of(not_available);
  }
  return nullptr;
}

}  // namespace nurax::platform
