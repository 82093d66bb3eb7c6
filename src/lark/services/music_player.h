// nurax::lark::MusicPlayer: background music from a playlist file, one track
// after another in list order or at random, each faded in when it starts and
// faded out when it is replaced, through the application's music interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nurax::lark {

struct MusicPlayer_Impl_;

class MusicPlayer {
 public:
  // The volume change per music update of both fades: 500 updates from
  // silence to full volume.
  static constexpr double default_fade_speed = 0.002;

  MusicPlayer();
  // Stops the current song at once and unloads the player's songs that no
  // longer play; songs still fading stay with the music interface.
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Reads the playlist through the archive, else the disk; false (logged)
  // when the name is refused or the file cannot be opened, and then nothing
  // changes. The current song and track are kept.
  [[nodiscard]] bool load_playlist(const std::string& path);
  // 0 plays the list in order and wraps; 1 picks every track at random;
  // anything else plays nothing.
  void set_mode(std::int32_t mode);
  std::int32_t mode() const;
  void play();
  // Fades the current song out and starts the following track.
  void next();
  // Fades the current song out; the next play starts again at the first track.
  void stop();
  // Once per update pass: unloads faded songs and follows an ended track.
  void update();
  void pause();
  void resume();
  bool is_playing() const;
  bool is_paused() const;
  void set_fade_in_speed(double speed);
  void set_fade_out_speed(double speed);
  const std::string& playlist_path() const;
  const std::vector<std::string>& tracks() const;

 private:
  void fade_out_current();
  void sweep_faded();

  std::unique_ptr<MusicPlayer_Impl_> impl_;
};

}  // namespace nurax::lark
