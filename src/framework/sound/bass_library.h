// The music library as the BASS back end binds it: one instance per process
// with a pointer per entry point, shared by the music interfaces through a
// user count. Version 2 is the library that exports BASS_SetConfig.
#pragma once

#include <vector>

#include "platform/sound/bass.h"
#include "platform/win_types.h"

namespace Lark {

struct BassLibrary {
  using BOOL = nurax::platform::BOOL;
  using DWORD = nurax::platform::DWORD;
  using QWORD = nurax::platform::QWORD;
  using HWND = nurax::platform::HWND;
  using InitV2Fn = BOOL(int, DWORD, DWORD, HWND, const void*);
  using InitFn = BOOL(int, DWORD, DWORD, HWND);
  using VoidFn = BOOL();
  using SetGlobalVolumesFn = BOOL(int, int, int);
  using SetVolumeFn = BOOL(DWORD);
  using SetConfigFn = DWORD(DWORD, DWORD);
  using ChannelFn = BOOL(DWORD);
  using ChannelPlayFn = BOOL(DWORD, BOOL);
  using ChannelSetAttributesFn = BOOL(DWORD, int, int, int);
  using ChannelSetPositionFn = BOOL(DWORD, QWORD);
  using ChannelIsActiveFn = DWORD(DWORD);
  using ChannelSetFlagsFn = BOOL(DWORD, DWORD);
  using MusicLoadV2Fn = DWORD(BOOL, const void*, QWORD, DWORD, DWORD, DWORD);
  using MusicLoadFn = DWORD(BOOL, const void*, QWORD, DWORD, DWORD);
  using MusicSetAttributeFn = BOOL(DWORD, DWORD, DWORD);
  using StreamCreateFileFn = DWORD(BOOL, const void*, QWORD, QWORD, DWORD);

  InitV2Fn* BASS_Init = nullptr;
  InitFn* BASS_InitV1 = nullptr;  // the same entry point without version 2
  VoidFn* BASS_Free = nullptr;
  VoidFn* BASS_Stop = nullptr;
  VoidFn* BASS_Start = nullptr;
  SetGlobalVolumesFn* BASS_SetGlobalVolumes = nullptr;
  SetVolumeFn* BASS_SetVolume = nullptr;
  SetConfigFn* BASS_SetConfig = nullptr;
  ChannelFn* BASS_ChannelStop = nullptr;
  ChannelPlayFn* BASS_ChannelPlay = nullptr;
  ChannelFn* BASS_ChannelPause = nullptr;
  ChannelSetAttributesFn* BASS_ChannelSetAttributes = nullptr;
  ChannelSetPositionFn* BASS_ChannelSetPosition = nullptr;
  ChannelIsActiveFn* BASS_ChannelIsActive = nullptr;
  ChannelSetFlagsFn* BASS_ChannelSetFlags = nullptr;
  MusicLoadV2Fn* BASS_MusicLoad = nullptr;
  MusicLoadFn* BASS_MusicLoadV1 = nullptr;  // the same entry point without version 2
  ChannelFn* BASS_MusicFree = nullptr;
  MusicSetAttributeFn* BASS_MusicSetAttribute = nullptr;
  StreamCreateFileFn* BASS_StreamCreateFile = nullptr;
  ChannelFn* BASS_StreamFree = nullptr;
  // Entry points looked up but never called.
  std::vector<void*> mUnused;
  bool mVersion2 = false;
};

// Counts one user in, binding the library for the first; null (logged,
// counting no user) when a required entry point is missing: the caller is
// then silent.
BassLibrary* AcquireBassLibrary();
// Counts one user out; the last one unloads the library.
void ReleaseBassLibrary();

}  // namespace Lark
