#include <filesystem>
#include <memory>

#include "framework/app/app_data_dir.h"
#include "framework/sound/bass_music_interface.h"
#include "framework/sound/fmod_music_interface.h"
#include "framework/sound/manager_fixture.h"

namespace Lark::test {
namespace {

class BassMusicTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    mDir.write("music/tone.OGG", Ogg(Tone(440, 22050, 22050), 22050));
    mDir.write("music/song.mod", TwoOrderModule());
    mDir.write("music/noext", TwoOrderModule());
    // Made once the mixer is rendered by hand: starting the library opens
    // the output otherwise.
    mBass = std::make_unique<BassMusicInterface>(nullptr);
  }
  void TearDown() override {
    mBass.reset();
    ManagerTest::TearDown();
  }
  std::unique_ptr<BassMusicInterface> mBass;
};

TEST_F(BassMusicTest, AFadeInReachesTheMaximumInItsStepsAndStaysThere) {
  ASSERT_TRUE(mBass->LoadMusic(3, "music/tone.OGG"));
  EXPECT_EQ(mBass->GetSongVolume(3), 0.0);
  mBass->FadeIn(3, 0, 0.01, false);
  for (int i = 0; i < 99; ++i) mBass->Update();
  EXPECT_LT(*mBass->GetSongVolume(3), 1.0);
  mBass->Update();
  EXPECT_EQ(mBass->GetSongVolume(3), 1.0);
  mBass->Update();
  EXPECT_EQ(mBass->GetSongVolume(3), 1.0);
  EXPECT_TRUE(mBass->IsPlaying(3));
  EXPECT_GT(peak(render(4410), 0), 12000);

  // The maximum clamps the volume, now and at the next start.
  mBass->SetSongVolume(3, 0.8);
  mBass->SetSongMaxVolume(3, 0.5);
  EXPECT_EQ(mBass->GetSongVolume(3), 0.5);
  mBass->PlayMusic(3, 0, false);
  EXPECT_EQ(mBass->GetSongVolume(3), 0.5);

  // A fade-out with stop-when-faded stops on the step below 0.
  mBass->FadeOut(3, true, 0.3);
  mBass->Update();
  EXPECT_TRUE(mBass->IsPlaying(3));
  mBass->Update();
  EXPECT_FALSE(mBass->IsPlaying(3));
  EXPECT_EQ(mBass->GetSongVolume(3), 0.0);
}

TEST_F(BassMusicTest, ModulesStartAtTheOrderGiven) {
  // The extension of a stream counts in any case; any other is a module.
  ASSERT_TRUE(mBass->LoadMusic(1, "music/song.mod"));
  ASSERT_TRUE(mBass->LoadMusic(2, "music/noext"));
  mBass->PlayMusic(1, 0, false);  // order 0: the silent pattern
  EXPECT_EQ(peak(render(4410), 0), 0);
  mBass->PlayMusic(1, 1, false);  // order 1: the square wave
  EXPECT_GT(peak(render(4410), 0), 500);
  mBass->PauseAllMusic();
  EXPECT_EQ(peak(render(441), 0), 0);
  mBass->ResumeAllMusic();
  EXPECT_TRUE(mBass->IsPlaying(1));
  EXPECT_FALSE(mBass->IsPlaying(2));
  mBass->UnloadMusic(1);
  EXPECT_FALSE(mBass->GetSongVolume(1).has_value());
  EXPECT_EQ(peak(render(441), 0), 0);
}

TEST_F(BassMusicTest, AnIdKeepsItsSongAndUnknownIdsDoNothing) {
  ASSERT_TRUE(mBass->LoadMusic(1, "music/song.mod"));
  mBass->SetSongVolume(1, 0.25);
  EXPECT_TRUE(mBass->LoadMusic(1, "music/tone.OGG"));
  EXPECT_EQ(mBass->GetSongVolume(1), 0.25);
  mBass->PlayMusic(1, 1, true);
  EXPECT_GT(peak(render(4410), 0), 100);  // still the module
  EXPECT_FALSE(mBass->LoadMusic(2, "music/none.ogg"));
  mBass->PlayMusic(9, 0, false);
  mBass->FadeOut(9, true, 0.1);
  EXPECT_FALSE(mBass->IsPlaying(9));
}

class FModMusicTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    SetAppDataDir(mDir / "user");
    mDir.write("music/song.mod", TwoOrderModule());
  }
  void TearDown() override {
    SetAppDataDir("");
    ManagerTest::TearDown();
  }
  FModMusicInterface mMusic;
};

TEST_F(FModMusicTest, ModulesStartAtTheOrderGivenAndFadeAll) {
  ASSERT_TRUE(mMusic.LoadMusic(1, "music/song.mod"));
  mMusic.PlayMusic(1, 0, false);
  EXPECT_EQ(peak(render(4410), 0), 0);
  mMusic.PlayMusic(1, 1, false);
  EXPECT_GT(peak(render(4410), 0), 100);
  EXPECT_TRUE(mMusic.IsPlaying(1));
  mMusic.FadeOutAll(true, 0.6);
  mMusic.Update();
  mMusic.Update();
  EXPECT_FALSE(mMusic.IsPlaying(1));
  EXPECT_FALSE(mMusic.LoadMusic(2, "music/none.mod"));
}

TEST_F(FModMusicTest, SamplesPlayOnTheirChannelFromACachedWav) {
  mDir.write("music/a.ogg", Ogg(Tone(440, 22050, 2205), 22050));
  ASSERT_TRUE(mMusic.LoadSample(3, "music/a", false));
  ASSERT_TRUE(std::filesystem::exists(mDir.path() / "user/cached/a.wav"));
  // Once cached, the Ogg file is no longer read.
  std::filesystem::remove(mDir.path() / "music/a.ogg");
  ASSERT_TRUE(mMusic.LoadSample(4, "music/a", true));
  mMusic.PlayMusic(3, 0, false);
  EXPECT_TRUE(mMusic.IsPlaying(3));
  EXPECT_FALSE(mMusic.IsPlaying(4));
  render(44100 / 5);  // past the tenth of a second
  EXPECT_FALSE(mMusic.IsPlaying(3));
  mMusic.PlayMusic(4, 0, false);  // the song's own loop flag counts
  render(44100 / 5);
  EXPECT_TRUE(mMusic.IsPlaying(4));
}

TEST_F(FModMusicTest, AnIntroIsJoinedToItsLoop) {
  mDir.write("music/intro.ogg", Ogg(Tone(440, 22050, 2205), 22050));
  mDir.write("music/loop.ogg", Ogg(Tone(880, 22050, 2205), 22050));
  mDir.write("music/other.ogg", Ogg(Tone(880, 44100, 4410), 44100));
  EXPECT_FALSE(mMusic.LoadSampleWithIntro(5, "music/intro", "music/other", true));
  ASSERT_TRUE(mMusic.LoadSampleWithIntro(5, "music/intro", "music/loop", true));
  mMusic.PlayMusic(5, 0, false);
  // The intro (440 Hz), then the loop (880 Hz) over and over.
  EXPECT_NEAR(crossings(render(4410), 0), 88, 4);
  EXPECT_NEAR(crossings(render(4410 * 4), 0), 4 * 176, 8);
  EXPECT_TRUE(mMusic.IsPlaying(5));
}

}  // namespace
}  // namespace Lark::test
