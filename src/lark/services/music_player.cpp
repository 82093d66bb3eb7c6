/*
 * Plays the tracks of a playlist one at a time over the application's music functions. play and
 * next pick a track by the mode, load it and fade it in; update, called again and again, polls the
 * song and calls next when it has ended. A replaced song is not unloaded at once: its handle moves
 * to a list of fading songs, and a sweep unloads it when it no longer plays. A song handle or a
 * track index of -1 means none.
 */
#include "lark/services/music_player.h"

#include <algorithm>
#include <list>

#include "foundation/files/data_path.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/app/app_hooks.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/rand.h"
#include "framework/sound/named_sounds.h"
#include "framework/sound/sound_manager.h"
#include "lark/services/playlist_lines.h"
#include "pak/pak_functions.h"

namespace nurax::lark {

struct MusicPlayer_Impl_ {
  bool playing = false;
  bool paused = false;
  std::int32_t mode = 0;
  std::vector<std::string> tracks;
  std::int32_t current_song = -1;
  std::int32_t current_track = -1;
  std::list<std::int32_t> fading_songs;
  double fade_in_speed = MusicPlayer::default_fade_speed;
  double fade_out_speed = MusicPlayer::default_fade_speed;
  std::string playlist_path;
};

namespace {

// Without a sound device no music plays.
bool sound_initialized() {
  const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
  if (app == nullptr) return false;
  auto* sound = dynamic_cast<Lark::SoundManager*>(app->mSoundManager.get());
  return sound != nullptr && sound->Initialized();
}

// The whole file as stored: the lines are split from raw bytes, so the disk
// and the archive give the same tracks.
std::string read_all(Lark::PakFile* file) {
  std::string bytes;
  char buffer[4096];
  std::int32_t n = 0;
  while ((n = Lark::PakFRead(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

}  // namespace

MusicPlayer::MusicPlayer() : impl_(std::make_unique<MusicPlayer_Impl_>()) {}

// Stopping comes before the sweep, so that a song which no longer plays after stop_music is
// unloaded here along with the finished fades.
MusicPlayer::~MusicPlayer() {
  if (impl_->current_song != -1) {
    stop_music(impl_->current_song);
    impl_->fading_songs.push_back(std::exchange(impl_->current_song, -1));
  }
  sweep_faded();
}

bool MusicPlayer::load_playlist(const std::string& path) {
  // The name comes from configuration data: it stays inside the data folder.
  const auto resolved = resolve_data_path({}, path);
  if (!resolved) {
    default_error_log.message() << "refused playlist name: " << path;
    return false;
  }
  Lark::PakFile* file = Lark::PakFOpen(resolved->c_str(), "rb");
  if (file == nullptr) {
    default_error_log.message() << "can't open playlist: " << path;
    return false;
  }
  const std::string bytes = read_all(file);
  Lark::PakFClose(file);
  impl_->playlist_path = path;
  // current_track is an index and outlives the list: in list order, after track 4 a new list of
  // ten goes on at 5, and a list of three starts again at 0.
  impl_->tracks = playlist_lines(bytes);
  return true;
}

void MusicPlayer::set_mode(std::int32_t mode) { impl_->mode = mode; }
std::int32_t MusicPlayer::mode() const { return impl_->mode; }

void MusicPlayer::play() {
  impl_->playing = true;
  next();
}

void MusicPlayer::fade_out_current() {
  if (impl_->current_song == -1) return;
  fade_out_music(impl_->current_song, true, impl_->fade_out_speed);
  // The handle moves to the fading list and current_song becomes -1 in one step, so the same song
  // is not faded out twice and the sweep can find it later.
  impl_->fading_songs.push_back(std::exchange(impl_->current_song, -1));
}

void MusicPlayer::next() {
  // Checked before the fade-out: without sound the current song and track stay as they are.
  if (!sound_initialized()) return;
  fade_out_current();
  MusicPlayer_Impl_& p = *impl_;
  if (p.tracks.empty()) return;
  const auto count = static_cast<std::int32_t>(p.tracks.size());
  std::int32_t index = 0;
  if (p.mode == 0) {
    // With three tracks, -1 gives 0, 0 gives 1 and 2 wraps to 0. The >= also catches an index
    // beyond the end of a shorter list loaded since.
    index = p.current_track == -1 || p.current_track >= count - 1 ? 0 : p.current_track + 1;
  } else if (p.mode == 1) {
    // A track ends when the audio says, at no fixed update: the pick takes
    // the drawing generator's number, so that the updates' numbers, which a
    // demo replays, do not hang on it.
    Lark::AllowUpdateRand(false);
    index = Lark::Rand() % count;
    Lark::AllowUpdateRand(true);
  } else {
    return;
  }
  p.current_track = index;
  p.current_song = load_music(p.tracks[static_cast<std::size_t>(index)]);
  if (p.current_song != -1) fade_in_music(p.current_song, 0, p.fade_in_speed, true);
}

void MusicPlayer::stop() {
  const ProfileScope scope("MusicPlayer::stop()");
  impl_->playing = false;
  fade_out_current();
  impl_->current_track = -1;
}

void MusicPlayer::sweep_faded() {
  std::erase_if(impl_->fading_songs, [](std::int32_t song) {
    if (is_music_playing(song)) return false;
    unload_music(song);
    return true;
  });
}

void MusicPlayer::update() {
  const ProfileScope scope("MusicPlayer::update()");
  // With no current song there is nothing to follow, and while paused no track is advanced and no
  // faded song is unloaded.
  if (!impl_->playing || impl_->current_song == -1 || impl_->paused) return;
  sweep_faded();
  if (!is_music_playing(impl_->current_song)) next();
}

void MusicPlayer::pause() {
  impl_->paused = true;
  pause_all_music();
}

void MusicPlayer::resume() {
  impl_->paused = false;
  resume_all_music();
}

bool MusicPlayer::is_playing() const { return impl_->playing; }
bool MusicPlayer::is_paused() const { return impl_->paused; }
void MusicPlayer::set_fade_in_speed(double speed) { impl_->fade_in_speed = speed; }
void MusicPlayer::set_fade_out_speed(double speed) { impl_->fade_out_speed = speed; }
const std::string& MusicPlayer::playlist_path() const { return impl_->playlist_path; }
const std::vector<std::string>& MusicPlayer::tracks() const { return impl_->tracks; }

}  // namespace nurax::lark
