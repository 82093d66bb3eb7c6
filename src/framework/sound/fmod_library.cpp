/*
 * Binds FMOD's entry points by name into one table shared by the whole process and counts its
 * users. The first AcquireFModLibrary binds the table, later ones return the same pointer, and the
 * release that brings the count to zero destroys it and unloads the library. One mutex covers all
 * of this, so no caller receives a half-bound table.
 */
#include "framework/sound/fmod_library.h"

#include <memory>
#include <mutex>

#include "framework/sound/sound_log.h"

namespace Lark {
namespace {

std::mutex fmod_mutex;
int fmod_users = 0;
std::unique_ptr<FModLibrary> FMOD_INSTANCE;

// F is deduced from the member, so the cast takes whatever signature the header declares; nothing
// checks that it matches the library's function.
template <class F>
bool BindFmod(F*& pointer, const char* name) {
  pointer = reinterpret_cast<F*>(nurax::platform::fmod_entry_point(name));
  if (pointer != nullptr) return true;
  sound_warning_log.message() << "\"" << name << "\" function not found in fmod.dll: no FMOD sound";
  return false;
}

std::unique_ptr<FModLibrary> LoadFmod() {
  auto l = std::make_unique<FModLibrary>();
  // The chain stops at the first missing name, so just that one is logged. The number after @ is
  // the size of the stdcall arguments: FSOUND_Init takes three of 4 bytes, hence 12.
  const bool all =
      BindFmod(l->FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4") &&
      BindFmod(l->FSOUND_SetHWND, "_FSOUND_SetHWND@4") && BindFmod(l->FSOUND_Init, "_FSOUND_Init@12") &&
      BindFmod(l->FSOUND_Close, "_FSOUND_Close@0") && BindFmod(l->FSOUND_Sample_Load, "_FSOUND_Sample_Load@16") &&
      BindFmod(l->FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28") &&
      BindFmod(l->FSOUND_Sample_Free, "_FSOUND_Sample_Free@4") &&
      BindFmod(l->FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28") &&
      BindFmod(l->FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20") &&
      BindFmod(l->FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12") &&
      BindFmod(l->FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4") &&
      BindFmod(l->FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20") &&
      BindFmod(l->FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4") &&
      BindFmod(l->FSOUND_PlaySound, "_FSOUND_PlaySound@8") && BindFmod(l->FSOUND_StopSound, "_FSOUND_StopSound@4") &&
      BindFmod(l->FSOUND_SetVolume, "_FSOUND_SetVolume@8") && BindFmod(l->FSOUND_SetPaused, "_FSOUND_SetPaused@8") &&
      BindFmod(l->FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8") &&
      BindFmod(l->FSOUND_IsPlaying, "_FSOUND_IsPlaying@4") &&
      BindFmod(l->FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12") &&
      BindFmod(l->FSOUND_Stream_Close, "_FSOUND_Stream_Close@4") &&
      BindFmod(l->FSOUND_Stream_Play, "_FSOUND_Stream_Play@8") && BindFmod(l->FMUSIC_LoadSong, "_FMUSIC_LoadSong@4") &&
      BindFmod(l->FMUSIC_PlaySong, "_FMUSIC_PlaySong@4") && BindFmod(l->FMUSIC_StopSong, "_FMUSIC_StopSong@4") &&
      BindFmod(l->FMUSIC_SetLooping, "_FMUSIC_SetLooping@8") && BindFmod(l->FMUSIC_SetOrder, "_FMUSIC_SetOrder@8") &&
      BindFmod(l->FMUSIC_SetPaused, "_FMUSIC_SetPaused@8") &&
      BindFmod(l->FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8") &&
      BindFmod(l->FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
  if (!all) return nullptr;
  return l;
}

}  // namespace

// A mode with neither flag set reads as 16-bit stereo. The rate stays 0 if the library does not
// fill it in, and a negative one becomes 0 because the field is unsigned.
SoundFormat FModLibrary::SampleFormat(Sample* sample) const {
  const unsigned mode = FSOUND_Sample_GetMode(sample);
  int rate = 0;
  FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr);
  SoundFormat format;
  format.bits = (mode & nurax::platform::FSOUND_8BITS) != 0 ? 8 : 16;
  format.channels = (mode & nurax::platform::FSOUND_MONO) != 0 ? 1 : 2;
  format.rate = rate < 0 ? 0 : static_cast<std::uint32_t>(rate);
  return format;
}

FModLibrary* AcquireFModLibrary() {
  const std::lock_guard lock(fmod_mutex);
  if (!FMOD_INSTANCE) FMOD_INSTANCE = LoadFmod();
  if (!FMOD_INSTANCE) return nullptr;
  // Counted only after a successful bind, so a caller that got null must not release.
  ++fmod_users;
  return FMOD_INSTANCE.get();
}

void ReleaseFModLibrary() {
  const std::lock_guard lock(fmod_mutex);
  // A release with no users does nothing instead of taking the count below zero. With two users,
  // the first release leaves 1 and returns; the second reaches 0 and unloads.
  if (fmod_users == 0 || --fmod_users != 0) return;
  FMOD_INSTANCE.reset();
  nurax::platform::fmod_unload();
}

}  // namespace Lark
