/*
 * Drives a MusicPlayer against a fake music interface, so list order, pauses, fades and unloading
 * can be checked without any sound. The fixture builds an application that owns the fake, writes a
 * playlist into a temporary current folder and loads it into a new player. A test then calls play,
 * next or update, ends songs by hand and reads what the fake recorded. The last test needs no
 * player and checks how raw playlist bytes are cut into tracks.
 */
#include "lark/services/music_player.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/log_capture.h"
#include "framework/app/lark_app_base.h"
#include "framework/app/mersenne_twister.h"
#include "framework/app/rand.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/music_interface.h"
#include "framework/sound/named_sounds.h"
#include "lark/services/playlist_lines.h"
#include "pak/pak_test_support.h"
#include "platform/random.h"
#include "platform/sound/sound_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// A music interface that plays nothing: songs play from their fade-in until
// the test ends them, and every call is recorded.
class FakeMusic final : public Lark::MusicInterface {
 public:
  bool LoadMusic(int id, const std::string& path) override {
    // A path that starts with "missing" plays the part of a track that cannot be loaded. It
    // returns before anything is recorded, so load_order holds successful loads only.
    if (path.starts_with("missing")) return false;
    loaded[id] = path;
    load_order.push_back(path);
    return true;
  }
  void FadeIn(int id, int offset, double speed, bool no_loop) override {
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(speed, fade_in_speed);
    // A looping song would not end by itself, and the player moves along the list only when a song
    // has ended.
    EXPECT_TRUE(no_loop);
    playing.insert(id);
  }
  void FadeOut(int id, bool stop_when_faded, double speed) override {
    EXPECT_TRUE(stop_when_faded);
    // The id stays in playing: a fading song still counts as playing until StopMusic or
    // end_current_song removes it.
    faded_out.push_back(id);
    last_fade_out_speed = speed;
  }
  void StopMusic(int id) override { playing.erase(id); }
  // During a pause this is false even for songs that have not ended, but playing keeps their ids,
  // so resuming brings them back.
  bool IsPlaying(int id) override { return playing.contains(id) && !all_paused; }
  void UnloadMusic(int id) override {
    unloaded.push_back(id);
    loaded.erase(id);
  }
  void PauseAllMusic() override { all_paused = true; }
  void ResumeAllMusic() override { all_paused = false; }

  std::map<int, std::string> loaded;
  std::vector<std::string> load_order;
  std::set<int> playing;
  std::vector<int> faded_out;
  std::vector<int> unloaded;
  // FadeIn compares each speed with this value, so a test that changes the player's speed must
  // change it here before the first song starts.
  double fade_in_speed = MusicPlayer::default_fade_speed;
  double last_fade_out_speed = 0;
  bool all_paused = false;
};

// An application whose sound device exists (rendered by hand, nothing is
// opened) and whose music is the fake, working in a fresh current folder.
class MusicPlayerTest : public platform::test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    reset_named_sounds();
    app_ = std::make_unique<Lark::LarkAppBase>();
    // The handle only has to be non-null for a device to exist. A static gives an address that
    // stays valid after SetUp returns.
    static int window_stand_in = 0;
    app_->SetSoundManager(
        std::make_unique<Lark::DSoundManager>(reinterpret_cast<platform::HWND>(&window_stand_in), false));
    auto music = std::make_unique<FakeMusic>();
    // The application takes ownership below, so this plain pointer is valid only as long as app_
    // lives.
    music_ = music.get();
    app_->mMusicInterface = std::move(music);
  }
  void TearDown() override {
    // The player goes first because its destructor stops and unloads songs through the music
    // interface, which app_ owns.
    player_.reset();
    app_.reset();
    reset_named_sounds();
  }

  // Writes the playlist and loads it into a new player.
  MusicPlayer& player_with(const std::string& playlist, std::int32_t mode = 0) {
    dir_.write("Music/playlist.txt", playlist);
    // A second call in one test destroys the earlier player here, before the new one has loaded a
    // track. References to the earlier player must not be used afterwards.
    player_ = std::make_unique<MusicPlayer>();
    EXPECT_TRUE(player_->load_playlist("Music\\playlist.txt"));
    player_->set_mode(mode);
    return *player_;
  }
  // The song that plays now, once its track ends.
  void end_current_song() {
    ASSERT_FALSE(music_->playing.empty());
    // Ids rise with each song a player starts, so the largest one is the current song; smaller
    // ones may still be there, fading out. The assertion guards std::prev, which has no valid
    // result on an empty set.
    music_->playing.erase(std::prev(music_->playing.end()));
  }

  nurax::test::LogCapture log_{nurax::test::log_everything};
  nurax::test::TempDir dir_;
  // Built from dir_, so it must be declared after it.
  Lark::test::ScopedCurrentFolder folder_{dir_.path().string()};
  std::unique_ptr<Lark::LarkAppBase> app_;
  FakeMusic* music_ = nullptr;
  std::unique_ptr<MusicPlayer> player_;
};

TEST_F(MusicPlayerTest, InOrderTheListWrapsAndStopStartsAgainAtTheFirstTrack) {
  MusicPlayer& player = player_with("a.ogg\nMusic\\b.ogg\nc.ogg\n");
  player.play();
  EXPECT_TRUE(player.is_playing());
  for (int i = 0; i < 3; ++i) {
    player.update();  // the song still plays: nothing changes
    end_current_song();
    player.update();
  }
  // One play and three ended songs make four loads, the last being the wrap to the first track.
  // The backslash in the playlist reaches the interface as a slash.
  EXPECT_EQ(music_->load_order, (std::vector<std::string>{"a.ogg", "Music/b.ogg", "c.ogg", "a.ogg"}));
  // Moving on fades out the previous song even though it has already ended, so each of the three
  // moves leaves one id.
  EXPECT_EQ(music_->faded_out, (std::vector<int>{0, 1, 2}));
  // Each faded song is unloaded by the sweep after it stopped playing.
  EXPECT_EQ(music_->unloaded, (std::vector<int>{0, 1}));

  player.stop();
  EXPECT_FALSE(player.is_playing());
  EXPECT_EQ(music_->faded_out.back(), 3);
  EXPECT_EQ(music_->last_fade_out_speed, MusicPlayer::default_fade_speed);
  player.play();
  // The song stopped above was already "a.ogg", so merely moving on would have given
  // "Music/b.ogg".
  EXPECT_EQ(music_->load_order.back(), "a.ogg");
}

TEST_F(MusicPlayerTest, AnEmptyLineOrAMissingTrackStopsTheMusic) {
  for (const char* playlist : {"a.ogg\n\nc.ogg\n", "a.ogg\nmissing.ogg\nc.ogg\n"}) {
    SCOPED_TRACE(playlist);
    music_->load_order.clear();
    MusicPlayer& player = player_with(playlist);
    player.play();
    end_current_song();
    for (int i = 0; i < 5; ++i) player.update();
    // The fake would have recorded an empty path as a load, so this also shows that an empty line
    // never reaches LoadMusic.
    EXPECT_EQ(music_->load_order, std::vector<std::string>{"a.ogg"});
    EXPECT_TRUE(player.is_playing());
    // Calling next moves past the silent track.
    player.next();
    EXPECT_EQ(music_->load_order.back(), "c.ogg");
  }
}

// Tracks end at moments the audio sets: the picks must leave the updates'
// generator, which a demo replays, where it was.
TEST_F(MusicPlayerTest, AtRandomTheDrawingGeneratorPicksAndTheUpdatesNumbersStayPut) {
  MusicPlayer& player = player_with("a\nb\nc\n", 1);
  platform::srand(7);
  Lark::SeedDrawRand(7);
  // Same seed as the drawing generator, so this copy foretells its numbers without drawing from
  // it.
  Lark::MersenneTwister drawing(7);
  std::vector<std::string> expected;
  player.play();
  for (int i = 0; i < 6; ++i) {
    // The low 31 bits of a draw, modulo the three tracks, give the pick: 0x80000005 becomes 5, and
    // 5 % 3 = 2 is "c".
    expected.push_back(std::string(1, static_cast<char>('a' + (drawing.Next() & 0x7FFFFFFFu) % 3)));
    end_current_song();
    player.update();
  }
  // play and six updates load seven songs, but only six picks were worked out, so the last load is
  // dropped.
  music_->load_order.pop_back();
  EXPECT_EQ(music_->load_order, expected);
  std::uint32_t state = 7;
  // The first number after seed 7 is still to come, so none of the picks drew from this generator.
  EXPECT_EQ(platform::rand(), platform::next_classic_rand(state));
  // The updates' generator serves the caller again.
  EXPECT_EQ(Lark::Rand(), platform::next_classic_rand(state));

  // One track at random plays again and again; an unknown mode plays nothing.
  music_->load_order.clear();
  MusicPlayer& single = player_with("only\n", 1);
  single.play();
  end_current_song();
  single.update();
  EXPECT_EQ(music_->load_order, (std::vector<std::string>{"only", "only"}));
  MusicPlayer& none = player_with("a\n", 2);
  none.play();
  EXPECT_EQ(music_->load_order.size(), 2u);
}

TEST_F(MusicPlayerTest, PausingFreezesTheListAndAllMusic) {
  MusicPlayer& player = player_with("a\nb\n");
  player.play();
  player.pause();
  EXPECT_TRUE(player.is_paused());
  EXPECT_TRUE(music_->all_paused);
  // The song ends during the pause. The update must not move on to "b" until the list is resumed.
  end_current_song();
  player.update();
  EXPECT_EQ(music_->load_order.size(), 1u);
  player.resume();
  EXPECT_FALSE(music_->all_paused);
  player.update();
  EXPECT_EQ(music_->load_order.back(), "b");
}

TEST_F(MusicPlayerTest, WithoutASoundDeviceNothingPlays) {
  app_->SetSoundManager(std::make_unique<Lark::DSoundManager>(nullptr, false));
  MusicPlayer& player = player_with("a\n");
  player.play();
  EXPECT_TRUE(music_->load_order.empty());
}

TEST_F(MusicPlayerTest, TheSpeedsAreTheFadesOfTheNextSongs) {
  MusicPlayer& player = player_with("a\nb\n");
  player.set_fade_in_speed(0.5);
  player.set_fade_out_speed(0.25);
  music_->fade_in_speed = 0.5;
  player.play();
  player.next();
  EXPECT_EQ(music_->last_fade_out_speed, 0.25);
}

TEST_F(MusicPlayerTest, AnEmptyListOnlyFadesOutWhatPlays) {
  MusicPlayer& player = player_with("a\n");
  player.play();
  dir_.write("empty.txt", "");
  ASSERT_TRUE(player.load_playlist("empty.txt"));
  EXPECT_TRUE(player.tracks().empty());
  EXPECT_EQ(player.playlist_path(), "empty.txt");
  player.play();
  // An empty list gives play nothing to load, but song 0 from the old list is still faded out.
  EXPECT_EQ(music_->faded_out, std::vector<int>{0});
  EXPECT_EQ(music_->load_order.size(), 1u);
}

TEST_F(MusicPlayerTest, TheDestructorStopsTheSongAndUnloadsWhatNoLongerPlays) {
  MusicPlayer& player = player_with("a\nb\n");
  player.play();
  player.next();  // song 0 is still fading out
  ASSERT_TRUE(music_->playing.contains(0));
  player_.reset();
  EXPECT_FALSE(music_->playing.contains(1));
  // Song 1 is stopped and so can be unloaded. Song 0 still counts as playing and stays loaded.
  EXPECT_EQ(music_->unloaded, std::vector<int>{1});
  EXPECT_TRUE(music_->loaded.contains(0));
}

TEST_F(MusicPlayerTest, AMissingOrRefusedPlaylistChangesNothing) {
  MusicPlayer& player = player_with("a\n");
  EXPECT_FALSE(player.load_playlist("Music/none.txt"));
  EXPECT_FALSE(player.load_playlist("../outside.txt"));
  EXPECT_FALSE(player.load_playlist("/etc/hostname"));
  EXPECT_EQ(player.tracks(), std::vector<std::string>{"a"});
  // The path is kept as it was given, backslash included, and a failed load does not replace it.
  EXPECT_EQ(player.playlist_path(), "Music\\playlist.txt");
  EXPECT_NE(log_.text().find("refused playlist name: ../outside.txt"), std::string::npos);
}

TEST_F(MusicPlayerTest, CrLfLinesReadTheSameFromTheDiskAndTheArchive) {
  const std::string playlist = "Music\\a.ogg\r\nb.ogg\r\n\r\nlast.ogg";
  dir_.write("disk.txt", playlist);
  const std::string pak = Lark::test::WritePak(dir_, "music.pak", {{"packed.txt", playlist}});
  // The application's archive when it has one.
  std::unique_ptr<Lark::PakInterface> own_archive;
  // Constructing an archive interface has to make it the one GetPakInterface returns, as the next
  // line uses it with no other step.
  if (Lark::GetPakInterface() == nullptr) own_archive = std::make_unique<Lark::PakInterface>();
  ASSERT_TRUE(Lark::GetPakInterface()->AddPakFile(pak));
  MusicPlayer from_disk;
  MusicPlayer from_archive;
  ASSERT_TRUE(from_disk.load_playlist("disk.txt"));
  ASSERT_TRUE(from_archive.load_playlist("packed.txt"));
  // Tracks keep their backslashes here; the change to slashes shows only when a song is loaded.
  // The blank line stays as an empty track, and the last line counts without a line end.
  const std::vector<std::string> expected{"Music\\a.ogg", "b.ogg", "", "last.ogg"};
  EXPECT_EQ(from_disk.tracks(), expected);
  EXPECT_EQ(from_archive.tracks(), expected);
}

// Only one CR before the LF is dropped, a NUL ends its line's text, and a lone LF is one empty
// track while no bytes are none. The 1500 characters become tracks of 1023 and 477.
TEST(PlaylistLinesTest, LinesAreCutAtLfThenOneCrAndLongOnesGoOnAsTracks) {
  using Lines = std::vector<std::string>;
  const std::string long_line(1500, 'x');
  // A line of exactly the greatest length must not leave an empty track behind when its LF
  // follows.
  const std::string full_line(playlist_track_length, 'y');
  const struct {
    std::string bytes;
    Lines tracks;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"end\r", {"end"}},
      {std::string("a\0b\nc", 5), {"a", "c"}},
      {long_line + "\r\nz", {std::string(1023, 'x'), std::string(477, 'x'), "z"}},
      {full_line + "\n" + full_line, {full_line, full_line}},
  };
  for (const auto& c : cases) EXPECT_EQ(playlist_lines(c.bytes), c.tracks) << c.bytes.substr(0, 16);
}

}  // namespace
}  // namespace nurax::lark
