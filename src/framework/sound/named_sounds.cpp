/*
 * Turns sound names into shared, counted ids, and ids into handles of playing instances. A name is
 * normalised, checked against the data folder and loaded by its stem; the id goes to
 * play_sound_id, and the handle it gives is resolved through instance_of by the later calls. The
 * tables of names and counts are guarded by sounds_lock, the handles and music ids by staying on
 * one thread. Each successful load_sound needs one release_sound.
 */
#include "framework/sound/named_sounds.h"

#include <map>
#include <set>

#include "foundation/files/data_path.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "framework/app/crit_sect.h"
#include "framework/app/lark_app_base.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/music_interface.h"

namespace nurax::lark {
namespace {

// The tables of loaded and missing sounds; resource loader threads use them
// too. Taken before the sound lock, never after it.
Lark::CritSect sounds_lock;
// Holds normalised names with their extension, so two names that differ only in extension are
// separate entries although both load the same stem.
std::set<std::string> missing_sounds;
// An id has an entry only while its count is above 0; the last release erases it.
std::map<int, int> reference_counts;
// Handles and music ids are used on the main thread only.
std::map<int, Lark::SoundInstance*> playing_handles;
// 0 means "no sound" to callers, so play_sound_id skips it when the counter wraps.
int next_handle = 1;
int next_music_id = 0;

// Null when there is no current application object or it is of another type; the callers below
// test for that.
Lark::LarkAppBase* app() { return dynamic_cast<Lark::LarkAppBase*>(Lark::AppHooks::Current()); }

Lark::DSoundManager* sound_manager() {
  Lark::LarkAppBase* a = app();
  return a == nullptr ? nullptr : dynamic_cast<Lark::DSoundManager*>(a->mSoundManager.get());
}

Lark::MusicInterface* music_interface() {
  Lark::LarkAppBase* a = app();
  return a == nullptr ? nullptr : dynamic_cast<Lark::MusicInterface*>(a->mMusicInterface.get());
}

// Gives both slash spellings one key, so "a/b" and "a\b" share an entry among the missing names.
// Letter case is kept.
std::string normalised(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// The handle's instance while its manager still holds it; a handle whose
// instance went with its channels is forgotten.
Lark::SoundInstance* instance_of(int handle) {
  const auto it = playing_handles.find(handle);
  if (it == playing_handles.end()) return nullptr;
  Lark::DSoundManager* manager = sound_manager();
  // The stored pointer may outlive its instance, so the manager is asked about it before anything
  // is called through it.
  if (manager == nullptr || !manager->HoldsInstance(it->second)) {
    playing_handles.erase(it);
    return nullptr;
  }
  return it->second;
}

}  // namespace

std::string sound_file_stem(const std::string& name) {
  std::string_view folder;
  std::string_view stem;
  std::string_view extension;
  split_path(name, folder, stem, extension);
  if (folder.empty()) return std::string(stem);
  return std::string(folder) + "\\" + std::string(stem);
}

int load_sound(const std::string& given, bool insist) {
  const Lark::CritSectLock lock(sounds_lock);
  const std::string name = normalised(given);
  // A known failure is turned away before the manager tries any file again; insist goes past this
  // check.
  if (missing_sounds.contains(name) && !insist) return -1;
  Lark::DSoundManager* manager = sound_manager();
  if (manager == nullptr) return -1;
  // Names come from data: none leaves the data folder.
  if (!resolve_data_path({}, name)) {
    // An insisting caller comes through here on every request, but insert reports true only for a
    // new name, so the refusal is logged once.
    if (missing_sounds.insert(name).second) default_error_log.message() << "refused sound name: " << name;
    return -1;
  }
  const std::string path = sound_file_stem(name);
  int id = manager->FindOrLoadSound(path);
  if (id == -1) {
    if (!insist) {
      missing_sounds.insert(name);
      return -1;
    }
    // The failed load left the path with the id it tried: that id takes the
    // silent stand-in, kept in memory.
    id = manager->FindOrLoadSound(path);
    // The test for -1 must come first, as the cast would turn it into a huge id.
    if (id == -1 || !manager->LoadSilentSound(static_cast<unsigned>(id))) {
      missing_sounds.insert(name);
      default_error_log.message() << "can't load sound: " << name << " num loaded sources: " << manager->GetNumSounds();
      return -1;
    }
    default_error_log.message() << "can't load sound: " << name << " (silence plays in its place)";
  }
  // Loads of one sound add up: two loads give a count of 2, the first release leaves 1 and the
  // second frees the sound.
  ++reference_counts[id];
  return id;
}

void release_sound(int id) {
  if (id == -1) return;
  const Lark::CritSectLock lock(sounds_lock);
  // An id without an entry starts at 0 and drops to -1, so it is erased and passed to the manager
  // like a last release.
  if (--reference_counts[id] > 0) return;
  reference_counts.erase(id);
  if (Lark::DSoundManager* manager = sound_manager()) manager->ReleaseSound(static_cast<unsigned>(id));
}

// Sweeps the handle table before playing. Instances are started without auto-release, so a
// finished one stays taken until this sweep or stop_sound releases it; sweeping first lets its
// place serve the new sound. The sweep runs even when id is -1.
int play_sound_id(int id, bool looping) {
  Lark::DSoundManager* manager = sound_manager();
  for (auto it = playing_handles.begin(); it != playing_handles.end();) {
    Lark::SoundInstance* instance = it->second;
    if (manager != nullptr && manager->HoldsInstance(instance) && instance->IsPlaying()) {
      ++it;
      continue;
    }
    // An instance the manager no longer holds must not be touched; only its handle is dropped.
    if (manager != nullptr && manager->HoldsInstance(instance)) instance->Release();
    it = playing_handles.erase(it);
  }
  if (id == -1) return 0;
  Lark::SoundInstance* instance = manager == nullptr ? nullptr : manager->GetSoundInstance(static_cast<unsigned>(id));
  if (instance == nullptr) return 0;
  // The step goes through unsigned so that it wraps without signed overflow: after 2147483647
  // comes -2147483648, the count climbs to -1, then 0 is stored and read here as 1. Handles can
  // therefore be negative.
  const int handle = next_handle != 0 ? next_handle : 1;
  next_handle = static_cast<int>(static_cast<unsigned>(handle) + 1u);
  instance->Play(looping, false);
  playing_handles[handle] = instance;
  return handle;
}

int play_sound(const std::string& name, bool looping, bool insist) {
  const int id = load_sound(name, insist);
  return id == -1 ? 0 : play_sound_id(id, looping);
}

void stop_sound(int handle) {
  if (Lark::SoundInstance* instance = instance_of(handle)) {
    instance->Stop();
    instance->Release();
    // The handle goes together with the release; left in the table, it could still lead later
    // calls to an instance that was given back.
    playing_handles.erase(handle);
  }
}

void set_sound_position(int handle, float seconds) {
  if (Lark::SoundInstance* instance = instance_of(handle)) instance->SetPosition(seconds);
}

void fade_out_sound(int handle, bool stop_when_silent, double speed) {
  // Auto-release stays off because the handle table still owns the instance after the fade.
  if (Lark::SoundInstance* instance = instance_of(handle)) instance->StartFadeOut(stop_when_silent, speed, false);
}

void fade_in_sound(int handle, double speed) {
  if (Lark::SoundInstance* instance = instance_of(handle)) instance->StartFadeIn(speed);
}

void set_sound_volume_percent(int handle, int percent) { set_sound_volume(handle, percent / 100.0); }

void set_sound_volume(int handle, double volume) {
  if (Lark::SoundInstance* instance = instance_of(handle)) instance->SetVolume(volume);
}

std::uint32_t sound_size(int id) {
  Lark::DSoundManager* manager = sound_manager();
  // The -1 of a failed load is caught before the cast to unsigned and reads as size 0.
  return id == -1 || manager == nullptr ? 0 : manager->GetSoundSize(static_cast<unsigned>(id));
}

float sound_duration(int id) {
  Lark::DSoundManager* manager = sound_manager();
  return id == -1 || manager == nullptr ? 0 : manager->GetSoundDuration(static_cast<unsigned>(id));
}

void set_sfx_volume_percent(int percent) {
  if (Lark::LarkAppBase* a = app()) a->SetSfxVolume(percent / 100.0);
}

void set_music_volume_percent(int percent) {
  if (Lark::LarkAppBase* a = app()) a->SetMusicVolume(percent / 100.0);
}

int load_music(const std::string& path) {
  Lark::MusicInterface* music = music_interface();
  if (music == nullptr) return -1;
  // Playlists come from data: none leaves the data folder.
  const auto resolved = resolve_data_path({}, path);
  if (!resolved) {
    default_error_log.message() << "refused music name: " << path;
    return -1;
  }
  // The id is used up only by a successful load: after a success with 0 and a failure with 1, the
  // next file is again tried as 1.
  if (!music->LoadMusic(next_music_id, *resolved)) return -1;
  return next_music_id++;
}

void unload_music(int music_id) {
  if (Lark::MusicInterface* music = music_interface()) music->UnloadMusic(music_id);
}

void stop_music(int music_id) {
  if (Lark::MusicInterface* music = music_interface()) music->StopMusic(music_id);
}

bool is_music_playing(int music_id) {
  Lark::MusicInterface* music = music_interface();
  // Without a music interface the song counts as not playing.
  return music != nullptr && music->IsPlaying(music_id);
}

void fade_in_music(int music_id, int offset, double speed, bool no_loop) {
  if (Lark::MusicInterface* music = music_interface()) music->FadeIn(music_id, offset, speed, no_loop);
}

void fade_out_music(int music_id, bool stop_when_faded, double speed) {
  if (Lark::MusicInterface* music = music_interface()) music->FadeOut(music_id, stop_when_faded, speed);
}

void pause_all_music() {
  if (Lark::MusicInterface* music = music_interface()) music->PauseAllMusic();
}

void resume_all_music() {
  if (Lark::MusicInterface* music = music_interface()) music->ResumeAllMusic();
}

int sound_reference_count(int id) {
  const Lark::CritSectLock lock(sounds_lock);
  const auto it = reference_counts.find(id);
  return it == reference_counts.end() ? 0 : it->second;
}

bool is_sound_missing(const std::string& name) {
  const Lark::CritSectLock lock(sounds_lock);
  return missing_sounds.contains(normalised(name));
}

// Drops the handles without stopping or releasing their instances, since the manager owning them
// may already be gone. Ids start over, so handles and music ids from before the reset must not be
// used afterwards.
void reset_named_sounds() {
  const Lark::CritSectLock lock(sounds_lock);
  missing_sounds.clear();
  reference_counts.clear();
  playing_handles.clear();
  next_handle = 1;
  next_music_id = 0;
}

}  // namespace nurax::lark
