// The music library's entry points, looked up by name as the music back end
// looks them up in "bass.dll": streams (WAV, Ogg Vorbis) and tracker modules
// from memory, played through the same mixer as the sound effects. The
// calls keep the library's version 2 signatures (BASS_SetConfig exists).
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace nurax::platform {

using QWORD = std::uint64_t;

// Flags, options and answers of the calls.
inline constexpr DWORD BASS_SAMPLE_LOOP = 4;
inline constexpr DWORD BASS_MUSIC_RAMP = 0x200;
inline constexpr DWORD BASS_MUSIC_POSRESET = 0x8000;
inline constexpr DWORD BASS_CONFIG_BUFFER = 0;
inline constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
inline constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;
inline constexpr DWORD BASS_ACTIVE_PAUSED = 3;
inline constexpr DWORD BASS_MUSIC_ATTRIB_AMPLIFY = 0;
inline constexpr int BASS_OK = 0;
inline constexpr int BASS_ERROR_MEM = 1;
inline constexpr int BASS_ERROR_HANDLE = 5;
inline constexpr int BASS_ERROR_INIT = 8;
inline constexpr int BASS_ERROR_ILLPARAM = 20;
inline constexpr int BASS_ERROR_NOTAVAIL = 37;
inline constexpr int BASS_ERROR_FILEFORM = 41;

// The entry point of the name, or null; the caller casts it to the
// signature of the call, e.g.
//   BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* guid)
//   DWORD BASS_StreamCreateFile(BOOL memory, const void* file, QWORD offset, QWORD length, DWORD flags)
//   DWORD BASS_MusicLoad(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD frequency)
//   BOOL BASS_ChannelSetAttributes(DWORD channel, int frequency, int volume, int pan)
// (see bass.cpp for every one). Entry points outside what the music back
// end calls exist and report BASS_ERROR_NOTAVAIL.
void* bass_entry_point(const char* name);

}  // namespace nurax::platform
