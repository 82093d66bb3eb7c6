/*
 * Looks up the entry points of bass.dll and shares one table of them among its users in the
 * process. AcquireBassLibrary fills the table through Load when there is none and counts the
 * caller; ReleaseBassLibrary drops it with the last user. Load gives either a table with the
 * required entries bound or null, so users test the result of AcquireBassLibrary and not each
 * required pointer.
 */
#include "framework/sound/bass_library.h"

#include <memory>
#include <mutex>

#include "framework/sound/sound_log.h"

namespace Lark {
namespace {

// Guards the count and the table below. Outside the lock the table exists exactly while the count
// is above zero.
std::mutex bass_mutex;
int bass_users = 0;
std::unique_ptr<BassLibrary> BASS_INSTANCE;

// Returns false so that a failed lookup can end a chain of && in Load.
bool Missing(const char* name) {
  sound_warning_log.message() << name << " function not found in bass.dll: no music";
  return false;
}

// The cast can't check the signature: a function type in BassLibrary that differs from the
// library's own shows only when it is called.
template <class F>
bool Bind(F*& pointer, const char* name) {
  pointer = reinterpret_cast<F*>(nurax::platform::bass_entry_point(name));
  return pointer != nullptr || Missing(name);
}

// An optional entry that is missing is neither logged nor counted as a failure.
bool BindUnused(BassLibrary& l, const char* name, bool required = true) {
  void* address = nurax::platform::bass_entry_point(name);
  if (address != nullptr) l.mUnused.push_back(address);
  return address != nullptr || !required || Missing(name);
}

std::unique_ptr<BassLibrary> Load() {
  auto l = std::make_unique<BassLibrary>();
  // The chain stops at the first missing entry, so one name at most is logged, and the half-filled
  // table is freed on return.
  bool all = Bind(l->BASS_Init, "BASS_Init") && Bind(l->BASS_Free, "BASS_Free") && Bind(l->BASS_Stop, "BASS_Stop") &&
             Bind(l->BASS_Start, "BASS_Start");
  if (!all) return nullptr;
  // Either volume call is enough, so these two bypass Bind, which would log the one that is
  // missing.
  l->BASS_SetGlobalVolumes =
      reinterpret_cast<BassLibrary::SetGlobalVolumesFn*>(nurax::platform::bass_entry_point("BASS_SetGlobalVolumes"));
  l->BASS_SetVolume = reinterpret_cast<BassLibrary::SetVolumeFn*>(nurax::platform::bass_entry_point("BASS_SetVolume"));
  if (l->BASS_SetGlobalVolumes == nullptr && l->BASS_SetVolume == nullptr) {
    sound_warning_log.message() << "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll: no music";
    return nullptr;
  }
  // May stay null: its absence is what marks the older library below.
  l->BASS_SetConfig = reinterpret_cast<BassLibrary::SetConfigFn*>(nurax::platform::bass_entry_point("BASS_SetConfig"));
  BindUnused(*l, "BASS_GetConfig", false);
  all =
      BindUnused(*l, "BASS_GetVolume") && BindUnused(*l, "BASS_GetInfo") && BindUnused(*l, "BASS_GetVersion") &&
      Bind(l->BASS_ChannelStop, "BASS_ChannelStop") && Bind(l->BASS_ChannelPlay, "BASS_ChannelPlay") &&
      Bind(l->BASS_ChannelPause, "BASS_ChannelPause") &&
      Bind(l->BASS_ChannelSetAttributes, "BASS_ChannelSetAttributes") && BindUnused(*l, "BASS_ChannelGetAttributes") &&
      Bind(l->BASS_ChannelSetPosition, "BASS_ChannelSetPosition") && BindUnused(*l, "BASS_ChannelGetPosition") &&
      Bind(l->BASS_ChannelIsActive, "BASS_ChannelIsActive") && Bind(l->BASS_ChannelSetFlags, "BASS_ChannelSetFlags") &&
      BindUnused(*l, "BASS_ChannelSlideAttributes") && BindUnused(*l, "BASS_ChannelIsSliding") &&
      BindUnused(*l, "BASS_ChannelGetLevel") && BindUnused(*l, "BASS_ChannelSetSync") &&
      BindUnused(*l, "BASS_ChannelRemoveSync") && BindUnused(*l, "BASS_ChannelGetData") &&
      BindUnused(*l, "BASS_FXSetParameters") && BindUnused(*l, "BASS_FXGetParameters") &&
      BindUnused(*l, "BASS_ChannelSetFX") && BindUnused(*l, "BASS_ChannelRemoveFX") &&
      Bind(l->BASS_MusicLoad, "BASS_MusicLoad") && Bind(l->BASS_MusicFree, "BASS_MusicFree") &&
      BindUnused(*l, "BASS_MusicGetAttribute") && Bind(l->BASS_MusicSetAttribute, "BASS_MusicSetAttribute") &&
      Bind(l->BASS_StreamCreateFile, "BASS_StreamCreateFile") && Bind(l->BASS_StreamFree, "BASS_StreamFree") &&
      BindUnused(*l, "BASS_MusicGetOrders") && BindUnused(*l, "BASS_MusicGetOrderPosition") &&
      BindUnused(*l, "BASS_SampleLoad") && BindUnused(*l, "BASS_SampleFree") && BindUnused(*l, "BASS_SampleSetInfo") &&
      BindUnused(*l, "BASS_SampleGetInfo") && BindUnused(*l, "BASS_SampleGetChannel") &&
      BindUnused(*l, "BASS_SampleStop") && BindUnused(*l, "BASS_ErrorGetCode");
  if (!all) return nullptr;
  l->mVersion2 = l->BASS_SetConfig != nullptr;
  // The older library takes fewer arguments, four instead of five for BASS_Init, so the same
  // addresses are kept under a second type. With version 2 these two pointers stay null, and
  // callers choose by mVersion2.
  if (!l->mVersion2) {
    l->BASS_InitV1 = reinterpret_cast<BassLibrary::InitFn*>(nurax::platform::bass_entry_point("BASS_Init"));
    l->BASS_MusicLoadV1 =
        reinterpret_cast<BassLibrary::MusicLoadFn*>(nurax::platform::bass_entry_point("BASS_MusicLoad"));
  } else {
    BindUnused(*l, "BASS_PluginLoad", false);
    BindUnused(*l, "BASS_ChannelGetLength", false);
    BindUnused(*l, "BASS_ChannelPreBuf", false);
  }
  return l;
}

}  // namespace

BassLibrary* AcquireBassLibrary() {
  const std::lock_guard lock(bass_mutex);
  // A failed load isn't remembered: the next caller looks everything up again.
  if (!BASS_INSTANCE) BASS_INSTANCE = Load();
  if (!BASS_INSTANCE) return nullptr;
  ++bass_users;
  return BASS_INSTANCE.get();
}

void ReleaseBassLibrary() {
  const std::lock_guard lock(bass_mutex);
  // A release without a user is ignored, so the count can't go negative. With two users the first
  // release leaves 1 and returns; the second reaches 0 and frees the table, after which pointers
  // from AcquireBassLibrary dangle.
  if (bass_users == 0 || --bass_users != 0) return;
  BASS_INSTANCE.reset();
}

}  // namespace Lark
