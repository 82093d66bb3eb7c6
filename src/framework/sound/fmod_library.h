// The second music library as the framework binds it: one instance per
// process with a pointer per entry point, shared by the sound manager and
// the FMOD music interfaces through a user count.
#pragma once

#include "framework/sound/sound_format.h"
#include "platform/sound/fmod.h"

namespace Lark {

struct FModLibrary {
  using Sample = nurax::platform::FSOUND_SAMPLE;
  using Module = nurax::platform::FMUSIC_MODULE;
  using SetBufferSizeFn = signed char(int);
  using SetHwndFn = signed char(void*);
  using InitFn = signed char(int, int, unsigned);
  using CloseFn = void();
  using SampleLoadFn = Sample*(int, const char*, unsigned, int);
  using SampleAllocFn = Sample*(int, int, unsigned, int, int, int, int);
  using SampleFreeFn = void(Sample*);
  using SampleLockFn = signed char(Sample*, int, int, void**, void**, unsigned*, unsigned*);
  using SampleUnlockFn = signed char(Sample*, void*, void*, unsigned, unsigned);
  using SampleSetLoopPointsFn = signed char(Sample*, int, int);
  using SampleGetLengthFn = unsigned(Sample*);
  using SampleGetDefaultsFn = signed char(Sample*, int*, int*, int*, int*);
  using SampleGetModeFn = unsigned(Sample*);
  using PlaySoundFn = int(int, Sample*);
  using ChannelFn = signed char(int);
  using ChannelIntFn = signed char(int, int);
  using ChannelPausedFn = signed char(int, signed char);
  using ChannelModeFn = signed char(int, unsigned);
  using StreamOpenFn = void*(const char*, unsigned, int);
  using StreamCloseFn = signed char(void*);
  using StreamPlayFn = int(int, void*);
  using LoadSongFn = Module*(const char*);
  using ModuleFn = signed char(Module*);
  using ModuleFlagFn = signed char(Module*, signed char);
  using ModuleIntFn = signed char(Module*, int);

  SetBufferSizeFn* FSOUND_SetBufferSize = nullptr;
  SetHwndFn* FSOUND_SetHWND = nullptr;
  InitFn* FSOUND_Init = nullptr;
  CloseFn* FSOUND_Close = nullptr;
  SampleLoadFn* FSOUND_Sample_Load = nullptr;
  SampleAllocFn* FSOUND_Sample_Alloc = nullptr;
  SampleFreeFn* FSOUND_Sample_Free = nullptr;
  SampleLockFn* FSOUND_Sample_Lock = nullptr;
  SampleUnlockFn* FSOUND_Sample_Unlock = nullptr;
  SampleSetLoopPointsFn* FSOUND_Sample_SetLoopPoints = nullptr;
  SampleGetLengthFn* FSOUND_Sample_GetLength = nullptr;
  SampleGetDefaultsFn* FSOUND_Sample_GetDefaults = nullptr;
  SampleGetModeFn* FSOUND_Sample_GetMode = nullptr;
  PlaySoundFn* FSOUND_PlaySound = nullptr;
  ChannelFn* FSOUND_StopSound = nullptr;
  ChannelIntFn* FSOUND_SetVolume = nullptr;
  ChannelPausedFn* FSOUND_SetPaused = nullptr;
  ChannelModeFn* FSOUND_SetLoopMode = nullptr;
  ChannelFn* FSOUND_IsPlaying = nullptr;
  StreamOpenFn* FSOUND_Stream_OpenFile = nullptr;
  StreamCloseFn* FSOUND_Stream_Close = nullptr;
  StreamPlayFn* FSOUND_Stream_Play = nullptr;
  LoadSongFn* FMUSIC_LoadSong = nullptr;
  ModuleFn* FMUSIC_PlaySong = nullptr;
  ModuleFn* FMUSIC_StopSong = nullptr;
  ModuleFlagFn* FMUSIC_SetLooping = nullptr;
  ModuleIntFn* FMUSIC_SetOrder = nullptr;
  ModuleFlagFn* FMUSIC_SetPaused = nullptr;
  ModuleIntFn* FMUSIC_SetMasterVolume = nullptr;
  ModuleFn* FMUSIC_IsPlaying = nullptr;

  // A sample's PCM layout: its mode's bits and channels, its default rate.
  SoundFormat SampleFormat(Sample* sample) const;
};

// Counts one user in, binding the library for the first; null (logged
// once, and counting no user) when an entry point is missing: the caller
// then stays silent.
FModLibrary* AcquireFModLibrary();
// Counts one user out; the last one unloads the library.
void ReleaseFModLibrary();

}  // namespace Lark
