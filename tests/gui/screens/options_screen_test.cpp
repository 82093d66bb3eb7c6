/*
 * Follows the options from the user config into the controls and back. Opening a screen reads the
 * stored values and sets the volumes on the devices; clicks and drags change the choice; OK writes
 * it to the config and applies it, while Cancel only reports. The tests watch three places: the
 * log of device calls, the config keys, and the button ids the callback receives. The config is
 * shared by the whole process, so the fixture stores known values before each test.
 */
#include "gui/screens/options_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/menu_screens_fixture.h"
#include "lark/gui/image_check_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/slidebar.h"

namespace nurax::ob::gui {
namespace {

using Log = std::vector<std::string>;

// Every call, in order: "sfx 75", "music 50", "play <path>", "mode <windowed>
// <accelerated>", "cursors <on>".
class RecordingDevices : public OptionsDevices {
 public:
  void set_sfx_volume_percent(int percent) override { log.push_back("sfx " + std::to_string(percent)); }
  void set_music_volume_percent(int percent) override { log.push_back("music " + std::to_string(percent)); }
  void play_sound(const std::string& path) override { log.push_back("play " + path); }
  // The flags are logged as 1 or 0. The first is windowed, the reverse of the stored full_screen:
  // full screen with acceleration reads "mode 0 1".
  void set_screen_mode(bool windowed, bool accelerated) override {
    log.push_back("mode " + std::to_string(windowed) + " " + std::to_string(accelerated));
  }
  void enable_custom_cursors(bool enable) override { log.push_back("cursors " + std::to_string(enable)); }
  bool can_use_3d_acceleration() const override { return acceleration; }

  Log log;
  // Set it before Open to play a machine without acceleration, as the screen takes the answer
  // while it is being opened.
  bool acceleration = true;
};

// The five config keys as one value, so that a single comparison covers them all. Braced values
// follow the field order: {true, true, false, 75, 50} is full screen, accelerated, no custom
// cursors, sound 75 and music 50.
struct Stored {
  bool full_screen;
  bool acceleration;
  bool cursors;
  int sound;
  int music;
  friend bool operator==(const Stored&, const Stored&) = default;
};

class OptionsScreenTest : public test::MenuScreensTest {
 protected:
  // The common starting point; a test that needs other values stores them again before it makes a
  // screen.
  OptionsScreenTest() { Store({true, true, false, 75, 50}); }

  static void Store(const Stored& values) {
    lark::Config& user = lark::Config::user();
    user.set<bool>("screen/@full_screen", values.full_screen);
    user.set<bool>("screen/@acceleration_3d", values.acceleration);
    user.set<bool>("screen/@custom_cursors", values.cursors);
    user.set<int>("sound/@volume", values.sound);
    user.set<int>("music/@volume", values.music);
  }
  // A missing volume reads as -1, which no slider percent can equal, so a key that was not written
  // shows up in the comparison.
  static Stored Read() {
    const lark::Config& user = lark::Config::user();
    return {user.get<bool>("screen/@full_screen", false), user.get<bool>("screen/@acceleration_3d", false),
            user.get<bool>("screen/@custom_cursors", false), user.get<int>("sound/@volume", -1),
            user.get<int>("music/@volume", -1)};
  }

  // Clears the log at the end, because making the screen already sets both volumes. After Open the
  // log holds only what the test itself causes.
  OptionsScreen& Open() {
    screen = std::make_shared<OptionsScreen>(system.get(), devices);
    // The ids are kept as plain numbers: OK is recorded as 0 and Cancel as 1.
    screen->set_callback([this](OptionsScreen::ButtonId id) { results.push_back(static_cast<int>(id)); });
    system->show_modal(screen);
    Step();
    devices->log.clear();
    return *screen;
  }
  // The slider's point at the percent, in screen coordinates.
  math::Point2<int> SliderPoint(const lark::Slidebar& slider, int percent) {
    // For 20 percent of the music slider on the centred screen: x = 200 + 20 + 20 * 200 / 100 =
    // 260 and y = 150 + 20 + 10 = 180. At 100 percent the point would fall just past the right
    // edge, so stay below that.
    const math::Point2<int> root = screen->control().absolute_position();
    return {root.x + slider.mX + percent * slider.mWidth / 100, root.y + slider.mY + slider.mHeight / 2};
  }

  std::shared_ptr<RecordingDevices> devices = std::make_shared<RecordingDevices>();
  std::shared_ptr<OptionsScreen> screen;
  std::vector<int> results;
};

TEST_F(OptionsScreenTest, OpeningPutsTheStoredValuesIntoTheControlsAndTheVolumesIntoEffect) {
  Store({false, true, true, 30, 60});
  // Made by hand, since Open would clear the log. The volumes are checked before show_modal: the
  // constructor alone puts them into effect.
  screen = std::make_shared<OptionsScreen>(system.get(), devices);
  EXPECT_EQ(devices->log, (Log{"sfx 30", "music 60"}));
  system->show_modal(screen);
  Step();
  EXPECT_FALSE(screen->full_screen_box().checked());
  EXPECT_TRUE(screen->acceleration_box().checked());
  EXPECT_TRUE(screen->custom_cursors_box().checked());
  EXPECT_EQ(screen->sound_slider().value_percent(), 30);
  EXPECT_EQ(screen->music_slider().value_percent(), 60);
  // Putting the values in reports them, but nothing differs.
  EXPECT_FALSE(screen->ok_button().enabled());
}

TEST_F(OptionsScreenTest, CancelAndEscapeReportCancelAndChangeNothing) {
  OptionsScreen& shown = Open();
  Key(test::menu_key_escape);
  Click(shown.cancel_button());
  // Enter is not OK.
  Key(test::menu_key_enter);
  // One entry from Escape and one from the button; Enter adds none.
  EXPECT_EQ(results, (std::vector<int>{1, 1}));
  EXPECT_TRUE(devices->log.empty());
  EXPECT_EQ(Read(), (Stored{true, true, false, 75, 50}));
  EXPECT_FALSE(shown.ok_button().enabled());
  // The receiver closes the screen.
  EXPECT_EQ(system->top(), screen);
}

TEST_F(OptionsScreenTest, OkIsEnabledExactlyWhileTheChoiceDiffersFromTheOpeningValues) {
  OptionsScreen& shown = Open();
  Click(shown.full_screen_box());
  EXPECT_TRUE(shown.ok_button().enabled());
  Click(shown.full_screen_box());
  EXPECT_FALSE(shown.ok_button().enabled());
  Click(shown.acceleration_box());
  EXPECT_TRUE(shown.ok_button().enabled());
  // Takes the acceleration back first, so that the music volume is the only difference left to
  // enable OK.
  Click(shown.acceleration_box());
  ClickAt(SliderPoint(shown.music_slider(), 20).x, SliderPoint(shown.music_slider(), 20).y);
  EXPECT_TRUE(shown.ok_button().enabled());
  EXPECT_EQ(shown.chosen().music_volume, 20);
}

TEST_F(OptionsScreenTest, OkWithOnlyTheCursorsChangedSwitchesNoModeAndWritesAllFiveKeys) {
  OptionsScreen& shown = Open();
  Click(shown.custom_cursors_box());
  ASSERT_TRUE(shown.ok_button().enabled());
  // Values changed behind the screen's back are overwritten with its own.
  lark::Config::user().set<int>("sound/@volume", 5);
  lark::Config::user().set<int>("music/@volume", 6);
  Click(shown.ok_button());
  EXPECT_EQ(results, (std::vector<int>{0}));
  // The volumes are not sent again and no mode is set, as only the cursors differ from the opening
  // values. The config still gets 75 and 50 back in place of 5 and 6.
  EXPECT_EQ(devices->log, (Log{"cursors 1"}));
  EXPECT_EQ(Read(), (Stored{true, true, true, 75, 50}));
}

TEST_F(OptionsScreenTest, OkSwitchesTheDisplayModeWhenFullScreenOrAccelerationChanged) {
  OptionsScreen& shown = Open();
  Click(shown.full_screen_box());
  Click(shown.ok_button());
  // Full screen was on, so the click makes windowed 1 while acceleration stays 1. The cursors'
  // state is sent as well, though it did not change.
  EXPECT_EQ(devices->log, (Log{"mode 1 1", "cursors 0"}));
  EXPECT_EQ(Read(), (Stored{false, true, false, 75, 50}));
}

TEST_F(OptionsScreenTest, WithoutAccelerationTheBoxIsClearedAndDisabledAndOkStoresFalse) {
  devices->acceleration = false;
  OptionsScreen& shown = Open();
  EXPECT_FALSE(shown.acceleration_box().checked());
  EXPECT_FALSE(shown.acceleration_box().enabled());
  // The cleared box differs from the stored true, so OK is open without a single click.
  EXPECT_TRUE(shown.ok_button().enabled());
  Click(shown.ok_button());
  EXPECT_EQ(devices->log, (Log{"mode 0 0", "cursors 0"}));
  EXPECT_FALSE(Read().acceleration);
}

TEST_F(OptionsScreenTest, VolumesAreHeardAtOnceButStoredOnlyOnOk) {
  OptionsScreen& shown = Open();
  const math::Point2<int> at = SliderPoint(shown.music_slider(), 40);
  ClickAt(at.x, at.y);
  // A click on the music track sets the volume once and plays no measuring sound, unlike the sound
  // slider.
  EXPECT_EQ(devices->log, (Log{"music 40"}));
  Click(shown.cancel_button());
  EXPECT_EQ(Read().music, 50);
  // The next screen puts the stored volumes into effect again.
  devices->log.clear();
  // Making the screen is enough; it need not be shown. The log goes back to 50 although 40 was the
  // last volume heard.
  OptionsScreen next(system.get(), devices);
  EXPECT_EQ(devices->log, (Log{"sfx 75", "music 50"}));
}

TEST_F(OptionsScreenTest, TheMeasuringSoundPlaysOnceWhenTheThumbIsReleasedAndOnceForATrackClick) {
  OptionsScreen& shown = Open();
  const lark::Slidebar& slider = shown.sound_slider();
  const math::Point2<int> root = shown.control().absolute_position();
  // The thumb of 75 percent starts at 0.75 of the free 190 pixels; grabbed
  // 5 pixels in, it is moved to 50 and 20 percent.
  const int left = root.x + slider.mX;
  const int y = root.y + slider.mY + 10;
  // The thumb starts at 0.75 * 190 = 142.5, and 5 pixels in gives 147. Moving the pointer to 100
  // puts the thumb at 95, half of 190; moving it to 43 puts it at 38, a fifth.
  widgets.MouseMove(left + 147, y);
  widgets.MouseDown(left + 147, y, 1);
  widgets.MouseDrag(left + 100, y);
  widgets.MouseDrag(left + 43, y);
  EXPECT_EQ(devices->log, (Log{"sfx 50", "sfx 20"}));
  widgets.MouseUp(left + 43, y, 1);
  Step();
  const std::string sound = "play " + lark::skin()->file_path("menu/options/measuring-sound");
  // The release reports the last volume once more and only then plays the sound, so the sound is
  // heard at the new volume. During the drag nothing was played.
  EXPECT_EQ(devices->log, (Log{"sfx 50", "sfx 20", "sfx 20", sound}));
  EXPECT_EQ(shown.chosen().sound_volume, 20);

  devices->log.clear();
  const math::Point2<int> track = SliderPoint(slider, 10);
  ClickAt(track.x, track.y);
  EXPECT_EQ(devices->log, (Log{"sfx 10", sound}));
}

TEST_F(OptionsScreenTest, CreditsOpenOverTheOptions) {
  OptionsScreen& shown = Open();
  Click(shown.credits_button());
  // Click has already run one step; this gives the stack another frame to bring up the credits.
  Step();
  EXPECT_NE(std::dynamic_pointer_cast<CreditsScreen>(system->top()), nullptr);
}

TEST_F(OptionsScreenTest, AStoreWithoutTheKeysGetsTheModelsFallbacks) {
  const std::string kept = mDir / "kept.xml";
  const std::string empty = mDir / "empty.xml";
  // The whole user config is swapped for an empty one, so it is saved first and loaded back at the
  // end; later tests in the process share it.
  ASSERT_TRUE(lark::Config::user().save(kept));
  mDir.write("empty.xml", "<config/>");
  ASSERT_TRUE(lark::Config::user().load(empty));
  const OptionsModel model(devices);
  const Stored fallbacks{false, true, true, 50, 50};
  // Making the model writes its fallbacks into the store: the volumes read 50, not the -1 that
  // Read gives for a missing key.
  EXPECT_EQ(Read(), fallbacks);
  EXPECT_EQ((Stored{model.full_screen(), model.acceleration_3d(), model.custom_cursors(), model.sound_volume(),
                    model.music_volume()}),
            fallbacks);
  ASSERT_TRUE(lark::Config::user().load(kept));
}

}  // namespace
}  // namespace nurax::ob::gui
