/*
 * Drives the functions that load and play sounds and music by name, with a real sound manager and
 * music back end held by an application object. A name is normalised and stripped of its
 * extension, then leads to a counted sound id; playing gives a handle that stands for one
 * instance. Counts, missing names and handles live outside the fixture, so they are reset around
 * each test. Sound resources put shared ownership on top of the same ids.
 */
#include "framework/sound/named_sounds.h"

#include <memory>

#include "foundation/log_capture.h"
#include "framework/app/lark_app_base.h"
#include "framework/sound/bass_music_interface.h"
#include "framework/sound/manager_fixture.h"
#include "framework/sound/resource_sound.h"

namespace nurax::lark {
namespace {

using Lark::test::Ogg;
using Lark::test::Tone;

// An application object whose sound manager and music back end are real.
class NamedSoundsTest : public Lark::test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    reset_named_sounds();
    mApp = std::make_unique<Lark::LarkAppBase>();
    // The application now owns the manager and the fixture's mManager is empty. Tests here must go
    // through Manager() and must not call LoadTone, which uses mManager; WriteTone still works.
    mApp->SetSoundManager(std::move(mManager));
    mApp->mMusicInterface = std::make_unique<Lark::BassMusicInterface>(nullptr);
  }
  void TearDown() override {
    // Reset while the application and its manager still exist, and only then destroy them. The
    // base class comes last, as it leaves the test folder.
    reset_named_sounds();
    mApp.reset();
    ManagerTest::TearDown();
  }
  // A cast to a reference throws if the application holds another kind of manager, so a wrong
  // setup fails here.
  Lark::DSoundManager& Manager() { return dynamic_cast<Lark::DSoundManager&>(*mApp->mSoundManager); }

  nurax::test::LogCapture mLog{nurax::test::log_everything};
  std::unique_ptr<Lark::LarkAppBase> mApp;
};

TEST(SoundFileStemTest, TheFolderAndTheStem) {
  EXPECT_EQ(sound_file_stem("snd\\menu\\click.ogg"), "snd\\menu\\click");
  EXPECT_EQ(sound_file_stem("click.wav"), "click");
  EXPECT_EQ(sound_file_stem("click"), "click");
}

TEST_F(NamedSoundsTest, TheSameNameSharesOneCountedId) {
  WriteTone("snd/click", 1000);
  const int id = load_sound("snd/click.wav", false);
  ASSERT_GE(id, 0);
  EXPECT_EQ(load_sound("snd\\click.ogg", false), id);  // normalised, the extension dropped
  EXPECT_EQ(sound_reference_count(id), 2);
  EXPECT_EQ(Manager().GetSoundPath(static_cast<unsigned>(id)), "snd\\click");
  // The first release only lowers the count from 2 to 1; the second unloads the sound.
  release_sound(id);
  EXPECT_EQ(Manager().GetNumSounds(), 1);
  release_sound(id);
  EXPECT_EQ(Manager().GetNumSounds(), 0);
  EXPECT_EQ(sound_reference_count(id), 0);
  EXPECT_EQ(sound_size(-1), 0u);
}

TEST_F(NamedSoundsTest, AMissingNameFailsOnceAndThenFromTheMissingSet) {
  EXPECT_EQ(load_sound("snd/none", false), -1);
  EXPECT_TRUE(is_sound_missing("snd\\none"));
  // Even once the file exists, the name stays missing for the run.
  WriteTone("snd/none", 1000);
  EXPECT_EQ(load_sound("snd/none", false), -1);
  // 0 means that nothing plays, as handles start at 1.
  EXPECT_EQ(play_sound("snd/none", false, false), 0);
  EXPECT_EQ(mLog.text().find("can't load sound"), std::string::npos);
}

TEST_F(NamedSoundsTest, AnInsistingLoadOfAMissingSoundPlaysSilenceAndWritesNoFile) {
  const int id = load_sound("snd/ghost", true);
  ASSERT_GE(id, 0);
  EXPECT_EQ(sound_size(id), 4u);  // the two silent samples, in memory
  EXPECT_FALSE(std::filesystem::exists(mDir.path() / "snd"));
  const std::string log = mLog.text();
  EXPECT_NE(log.find("can't load sound: snd\\ghost"), std::string::npos);
  // Searches again from one character past the first hit, so finding nothing proves that the
  // message was written once.
  EXPECT_EQ(log.find("can't load sound", log.find("can't load sound") + 1), std::string::npos);  // one line
  EXPECT_NE(play_sound_id(id, false), 0);
}

TEST_F(NamedSoundsTest, NamesOutsideTheDataFolderAreRefused) {
  EXPECT_EQ(load_sound("../secret", false), -1);
  // Insisting does not help here: a refused name gets no silent sound either, as the count below
  // shows.
  EXPECT_EQ(load_sound("/etc/passwd", true), -1);
  EXPECT_EQ(Manager().GetNumSounds(), 0);
  EXPECT_EQ(load_music("../music.ogg"), -1);
}

TEST_F(NamedSoundsTest, HandlesCountFromOneAndFollowTheirInstances) {
  WriteTone("tone", 1000);
  const int first = play_sound("tone", true, false);
  EXPECT_EQ(first, 1);
  const int second = play_sound("tone", false, false);
  EXPECT_EQ(second, 2);
  set_sound_volume_percent(first, 50);
  set_sound_volume(second, 0);
  // The second voice is at volume 0, so the peak is that of the first alone, at half volume.
  EXPECT_NEAR(peak(render(4410), 0), 16384 * std::pow(10.0, -605 / 2000.0), 200);
  stop_sound(first);
  stop_sound(first);  // a handle no longer in the table does nothing
  stop_sound(12345);
  EXPECT_EQ(peak(render(441), 0), 0);
  // Releasing the manager's channels leaves no handle pointing at them.
  Manager().ReleaseChannels();
  // This handle's instance went with the channels, so these calls must do nothing.
  set_sound_volume(second, 1.0);
  fade_in_sound(second, 0.1);
  // Numbers of ended handles are not used again, so an old handle cannot reach a newer sound.
  EXPECT_EQ(play_sound("tone", false, false), 3);
}

TEST_F(NamedSoundsTest, MusicIdsCountUpOnlyForLoadedFiles) {
  mDir.write("m/a.ogg", Ogg(Tone(440, 22050, 2205), 22050));
  EXPECT_EQ(load_music("m/a.ogg"), 0);
  EXPECT_EQ(load_music("m/none.ogg"), -1);
  // The failed load used up no id. Unlike sounds, the same file loaded twice gets two ids.
  EXPECT_EQ(load_music("m/a.ogg"), 1);
  fade_in_music(1, 0, 1.0, false);
  EXPECT_TRUE(is_music_playing(1));
  pause_all_music();
  // A paused song counts as not playing.
  EXPECT_FALSE(is_music_playing(1));
  resume_all_music();
  stop_music(1);
  EXPECT_FALSE(is_music_playing(1));
  unload_music(0);
}

TEST_F(NamedSoundsTest, SoundResourcesHoldTheirIdUntilTheLastOwnerLetsGo) {
  WriteTone("res", 1000);
  resources::ResourceManager resources;
  resources.register_loader(sound_resource_type, std::make_shared<ResourceSoundLoader>());
  std::shared_ptr<Sound> sound = get_sound_resource(resources, "res", false);
  ASSERT_TRUE(sound);
  const int id = sound->id();
  ASSERT_GE(id, 0);
  EXPECT_EQ(Manager().GetNumSounds(), 1);
  sound.reset();  // the resource went with the manager's call: nothing holds it
  EXPECT_EQ(Manager().GetNumSounds(), 0);

  ResourceSound resource("res", "");
  EXPECT_FALSE(resource.is_empty());
  // 44100 frames of 2 bytes each.
  EXPECT_EQ(resource.memory_size(), 88200u);
  EXPECT_FALSE(resource.is_data_in_use());
  // The data counts as in use once someone besides the resource holds the sound.
  const std::shared_ptr<Sound> held = resource.sound();
  EXPECT_TRUE(resource.is_data_in_use());

  ResourceSound missing("nothing", "");
  EXPECT_TRUE(missing.is_empty());
  // The result is used without a null check: a missing sound still gives an object, with a
  // negative id.
  EXPECT_FALSE(get_sound_resource(resources, "nothing", true)->id() >= 0);
}

}  // namespace
}  // namespace nurax::lark
