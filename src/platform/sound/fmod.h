// The second music library's entry points, looked up by their decorated
// names as the sound manager and the music back end look them up in
// "fmod.dll": samples decoded from WAV and Ogg Vorbis files on disk, played
// on numbered channels, and tracker modules, all through the same mixer.
#pragma once

#include <cstdint>

namespace nurax::platform {

// Opaque handles of the library.
struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

// Sample mode bits.
inline constexpr unsigned FSOUND_LOOP_OFF = 1;
inline constexpr unsigned FSOUND_LOOP_NORMAL = 2;
inline constexpr unsigned FSOUND_8BITS = 8;
inline constexpr unsigned FSOUND_16BITS = 0x10;
inline constexpr unsigned FSOUND_MONO = 0x20;
inline constexpr unsigned FSOUND_STEREO = 0x40;
inline constexpr int FSOUND_FREE = -1;
// Channels run from 0 to this count less one.
inline constexpr int fmod_channel_count = 64;

// The entry point of the decorated name ("_FSOUND_Init@12"), or null; the
// caller casts it to the call's signature, e.g.
//   signed char FSOUND_Init(int rate, int channels, unsigned flags)
//   FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* path, unsigned mode, int length)
//   FSOUND_SAMPLE* FSOUND_Sample_Alloc(int index, int frames, unsigned mode, int rate, int volume, int pan,
//                                      int priority)
//   signed char FSOUND_Sample_Lock(FSOUND_SAMPLE*, int offset, int bytes, void** part1, void** part2,
//                                  unsigned* bytes1, unsigned* bytes2)
//   int FSOUND_PlaySound(int channel, FSOUND_SAMPLE*)
//   FMUSIC_MODULE* FMUSIC_LoadSong(const char* path)
// (see fmod.cpp for every one). Sample volumes run from 0 to 255, module
// volumes from 0 to 256. The three stream calls exist and always fail.
void* fmod_entry_point(const char* name);

// What unloading the library does: every sample, module and channel goes.
void fmod_unload();

}  // namespace nurax::platform
