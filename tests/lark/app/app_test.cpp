/*
 * Starts the application in a temporary user folder, steps it by hand and shuts it down, checking
 * files, settings, sleeps and threads on the way. Start() builds a TestApp, moves to the work
 * folder and runs Init(); the tests then advance the fake time and call UpdateApp() themselves.
 * The screen system and the exit question append letters to one string of the fixture, so the
 * order of steps can be compared as text. The configuration files lie beside the test program
 * under a name of this process, and TearDown() removes them once the application is gone.
 */
#include "lark/app/app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/config.h"
#include "config/demo_state.h"
#include "foundation/log_capture.h"
#include "foundation/profile/profile_clock.h"
#include "framework/app/app_test_support.h"
#include "framework/app/demo_file.h"
#include "framework/sound/dsound_manager.h"
#include "framework/swtri/sw_tri_table.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/screen_system.h"
#include "lark/app_options.h"
#include "lark/gui/skin_settings.h"
#include "lark/lark_visual_holders_manager.h"
#include "lark/path_manager.h"
#include "lark/path_manager_testing.h"
#include "lark/property_manager_selecter.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {
namespace {

// One fake time for the application's loop and for the stopwatches.
class FakeTime : public ClockSource {
 public:
  bool read_time_stamp(std::int64_t&) override { return false; }
  // At 1000 counts a second one count is one millisecond, so the counter and the tick count can
  // share the same number.
  std::int64_t performance_frequency() override { return 1000; }
  std::int64_t performance_counter() override { return ms; }
  std::uint32_t tick_count() override { return static_cast<std::uint32_t>(ms); }
  bool run_pinned(int, const std::function<void()>&) override { return false; }

  // Atomic, since the application runs threads of its own that may read the time while a test
  // advances it.
  std::atomic<std::int64_t> ms{1000};
};

class FakeAppClock : public Lark::AppClock {
 public:
  explicit FakeAppClock(FakeTime& time) : time_(time) {}
  std::uint32_t TimeGetTime() override { return static_cast<std::uint32_t>(time_.ms); }
  // Moves the fake time on instead of waiting, so a sleep takes no real time but still counts in
  // whatever is measured afterwards.
  void Sleep(std::uint32_t ms) override {
    slept.push_back(ms);
    time_.ms += ms;
  }

  std::vector<std::uint32_t> slept;

 private:
  // Shared with the stopwatches and not owned; it has to outlive the application that holds this
  // clock.
  FakeTime& time_;
};

// Counts the steps and resets of the screen system through its hooks.
class CountingScreens : public ScreenSystem {
 public:
  CountingScreens(Lark::WidgetManager* widgets, std::string& log) : ScreenSystem(widgets), log_(log) {}

 protected:
  void on_calculated() override { log_ += 'c'; }
  void on_reset() override { log_ += 'r'; }

 private:
  std::string& log_;
};

class TestApp : public App {
 public:
  TestApp(FakeTime& time, const std::string& config_name, std::string& screens) : screens(screens) {
    auto clock = std::make_unique<FakeAppClock>(time);
    // The pointer is taken before the move, which empties the local one. The application owns the
    // clock from then on, so clock() may be used only while the application lives.
    clock_ = clock.get();
    SetClock(std::move(clock));
    mProductName = Lark::test::AppTest::ProductName();
    mWidth = 800;
    mHeight = 600;
    SetCommandLineArgs({"lark_app_test"});
    set_config_name(config_name);
  }

  // The test's folder stays the current one.
  bool ChangeDirHook(const std::string&) override { return true; }
  // The letter marks where in an update the question comes: "cx" means after the screens were
  // calculated, a lone "x" that they were not.
  bool need_exit() override {
    screens += 'x';
    return exit_now;
  }
  std::unique_ptr<ScreenSystem> create_screen_system() override {
    // The cast gives null when the manager is of another type, and that null would be passed on to
    // the screen system.
    return std::make_unique<CountingScreens>(dynamic_cast<Lark::WidgetManager*>(mWidgetManager.get()), screens);
  }
  void on_config_loaded() override { ++configs_loaded; }

  FakeAppClock& clock() { return *clock_; }
  // Counts only sleeps of exactly this length, so other waits of the loop do not disturb the
  // result.
  int SleepsOf(std::uint32_t ms) const {
    return static_cast<int>(std::count(clock_->slept.begin(), clock_->slept.end(), ms));
  }

  // 'c' calculate, 'r' reset, 'x' exit asked; kept by the test, since the
  // screens are reset after this object's own members are gone.
  std::string& screens;
  bool exit_now = false;
  int configs_loaded = 0;

 private:
  FakeAppClock* clock_ = nullptr;
};

// On Linux /proc/self/task has one entry for each thread of the process, the calling one included.
int ThreadCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

class LarkAppTest : public Lark::test::AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    // A skip in the base SetUp() only returns from that function, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    set_clock_source(&time);
    // Sends the user's files to the temporary folder, so that a run leaves the real user's data
    // alone.
    testing::reset_path_manager(mTemp / "user");
    set_localization("");
    std::filesystem::create_directories(mTemp / "work");
  }
  void TearDown() override {
    // The application goes first: its destructor still logs and resets the screens, so the clock
    // and the folders must be in place until it has finished.
    app.reset();
    // Start() left the process in the temporary work folder, and the current folder is shared by
    // all tests in the program.
    std::filesystem::current_path(original_folder);
    std::filesystem::remove(config_file);
    std::filesystem::remove(user_fallback_file);
    set_localization("");
    testing::reset_path_manager();
    // The global clock source points to a member of this fixture and must be dropped before that
    // member is destroyed.
    set_clock_source(nullptr);
    AppWindowTest::TearDown();
  }

  // A shipped configuration file beside the test program.
  static void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void WriteAppConfig(const std::string& text) { WriteFile(config_file, text); }

  // Starts with the given arguments in place of those set by the constructor. For a second start
  // in one test call app.reset() first: the assignment builds the new application before it
  // destroys the old one.
  TestApp& Start(std::vector<std::string> args = {"lark_app_test"}) {
    app = std::make_unique<TestApp>(time, config_name, screens);
    app->SetCommandLineArgs(std::move(args));
    // After the constructor, which moved to the program's folder.
    std::filesystem::current_path(mTemp / "work");
    app->Init();
    return *app;
  }

  // The product folder of the test's product and the default publisher.
  std::string Product(const std::string& name) const {
    return mTemp / ("user/Tavrisk/" + Lark::test::AppTest::ProductName() + "/tavrisk/" + name);
  }

  FakeTime time;
  const std::filesystem::path original_folder = std::filesystem::current_path();
  // The process id keeps test processes running at the same time apart, as these files lie beside
  // the program and not in the temporary folder.
  const std::string config_name = "LarkAppTest" + std::to_string(::getpid());
  const std::string config_file = PathManager::process_path() + "config/" + config_name + ".cfg.xml";
  const std::string user_fallback_file = PathManager::process_path() + "config/" + config_name + "_user.cfg.xml";
  std::string screens;
  // Declared last and so destroyed first, because the application refers to both time and screens.
  std::unique_ptr<TestApp> app;
};

TEST_F(LarkAppTest, StartsInTheAdapterOrder) {
  // Created before the start, so that it catches the messages Init() writes.
  const nurax::test::LogCapture log(nurax::test::log_everything);
  TestApp& started = Start();
  ASSERT_FALSE(started.mShutdown);
  EXPECT_EQ(started.configs_loaded, 1);
  EXPECT_EQ(started.publisher(), "tavrisk");
  EXPECT_EQ(localization(), "en");
  // In the game's own folder, as everything of the user's.
  EXPECT_TRUE(
      std::filesystem::exists(mTemp / ("user/Tavrisk/" + Lark::test::AppTest::ProductName() + "/publisher/app.xml")));
  // Neither the root of the user folder nor the current folder may get a copy.
  EXPECT_FALSE(std::filesystem::exists(mTemp / "user/publisher"));
  EXPECT_FALSE(std::filesystem::exists(mTemp / "work/publisher"));
  EXPECT_EQ(PathManager::product_folder(), Product(""));
  EXPECT_EQ(started.mRegKey, "Tavrisk\\" + Lark::test::AppTest::ProductName());
  EXPECT_EQ(started.user_config_path(), Product("config/" + config_name + "_user.cfg.xml"));
  EXPECT_TRUE(std::filesystem::exists(started.user_config_path()));
  EXPECT_NE(started.screen_system(), nullptr);
  ASSERT_NE(started.group_resource_manager(), nullptr);
  ASSERT_NE(PropertyManagerSelecter::instance(), nullptr);
  EXPECT_NE(common_property_manager(), nullptr);
  EXPECT_NE(lang_property_manager(), nullptr);
  auto* sounds = dynamic_cast<Lark::DSoundManager*>(started.mSoundManager.get());
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(sounds->GetCacheFolder(), Product("cached"));
  EXPECT_TRUE(started.mVariableStep);
  EXPECT_TRUE(started.mAllowSleep);
  // The manager exists only on request; use_visual_property_holders turns it on in
  // PeriodAndLoopModeComeFromTheConfiguration.
  EXPECT_EQ(LarkVisualHoldersManager::instance(), nullptr);
  EXPECT_TRUE(std::any_of(Lark::SWTriRasteriserTable.begin(), Lark::SWTriRasteriserTable.end(),
                          [](Lark::SWTriFiller* filler) { return filler != nullptr; }));
  const std::string text = log.text();
  // No configuration file was written for this test: both are missing, which is logged but does
  // not stop the start.
  EXPECT_NE(text.find("Cannot load application configuration file"), std::string::npos);
  EXPECT_NE(text.find("Cannot load user configuration file"), std::string::npos);
}

// With no folder of the user's (no XDG_DATA_HOME, no HOME, no password
// entry) the user's files would go beside the program: nothing starts.
TEST_F(LarkAppTest, WithoutAUserFolderRefusesToStartAndWritesNothing) {
  testing::reset_path_manager("");
  const std::filesystem::path grm_file = PathManager::process_path() + "grm.dat";
  // A grm.dat of an earlier run may already lie beside the program. Then its absence proves
  // nothing, and its unchanged write time is checked instead.
  const bool grm_there = std::filesystem::exists(grm_file);
  const auto grm_time = grm_there ? std::filesystem::last_write_time(grm_file) : std::filesystem::file_time_type();
  TestApp& started = Start();
  EXPECT_TRUE(started.start_refused());
  EXPECT_TRUE(started.mShutdown);
  EXPECT_EQ(started.configs_loaded, 0);
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_NE(mBoxes[0].text.find("HOME"), std::string::npos) << mBoxes[0].text;
  EXPECT_NE(mBoxes[0].text.find("XDG_DATA_HOME"), std::string::npos) << mBoxes[0].text;
  // Destroyed before the files are checked, so that anything written at shutdown is noticed too.
  app.reset();
  // The user's configuration would be the shipped fallback's name.
  EXPECT_FALSE(std::filesystem::exists(user_fallback_file));
  if (grm_there) {
    EXPECT_EQ(std::filesystem::last_write_time(grm_file), grm_time);
  } else {
    EXPECT_FALSE(std::filesystem::exists(grm_file));
  }
}

TEST_F(LarkAppTest, UserConfigurationFallsBackToTheShippedCopy) {
  WriteFile(user_fallback_file, "<?xml version=\"1.0\"?>\n<root><player name=\"Ann\"/></root>\n");
  TestApp& started = Start();
  EXPECT_EQ(Config::user().get_string("player/@name"), "Ann");
  // Kept from now on in the product folder; the shipped copy stays as it was.
  Config saved;
  // Loaded from the disk into a separate object, as Config::user() would only show what is in
  // memory.
  ASSERT_TRUE(saved.load(started.user_config_path()));
  EXPECT_EQ(saved.get_string("player/@name"), "Ann");
}

TEST_F(LarkAppTest, ConfigurationWithoutPeriodKeepsTheDefaultInMemory) {
  const std::string text = "<?xml version=\"1.0\"?>\n<root><app allow_sleep=\"1\"/></root>\n";
  WriteAppConfig(text);
  TestApp& started = Start();
  EXPECT_EQ(started.frame_time(), 32);
  EXPECT_EQ(started.mFrameTime, 32);
  // The shipped file is not completed in place.
  std::ifstream in(config_file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

// A dt of 0.0004 s is 0.4 ms, which would round to 0; the period is held at 1 ms. The other
// options are set opposite to what a start without a file gives.
TEST_F(LarkAppTest, PeriodAndLoopModeComeFromTheConfiguration) {
  WriteAppConfig(
      "<?xml version=\"1.0\"?>\n<root><app dt=\"0.0004\" dt_fixed=\"1\" allow_sleep=\"0\" "
      "use_visual_property_holders=\"1\"/></root>\n");
  TestApp& started = Start();
  EXPECT_EQ(started.frame_time(), 1);
  EXPECT_EQ(started.mFrameTime, 1);
  EXPECT_FALSE(started.mVariableStep);
  EXPECT_FALSE(started.mAllowSleep);
  EXPECT_NE(LarkVisualHoldersManager::instance(), nullptr);
}

// A demo played where the configuration differs (one sent with a crash
// report) runs with the period, the loop mode and the hover time it was
// recorded with.
TEST_F(LarkAppTest, ADemoCarriesTheTimingAndHoverSettingsIntoItsPlayback) {
  const std::string demo = mTemp / "settings.dmo";
  WriteAppConfig(
      "<?xml version=\"1.0\"?>\n<root><app dt=\"0.03125\" dt_fixed=\"1\" mouse_hover_time=\"250\"/></root>\n");
  TestApp& recording = Start({"lark_app_test", "-record", "-demofile=" + demo});
  ASSERT_TRUE(recording.mRecording);
  EXPECT_EQ(recording.mFrameTime, 31);
  ASSERT_NE(recording.screen_system(), nullptr);
  // The hover time has to be used while recording, as it is one of the three settings expected in
  // the demo below.
  static_cast<void>(recording.screen_system()->track_mouse_hover());
  // Copied while the application still exists; the demo is read with this version after it is
  // gone.
  const std::string version = recording.mProductVersion;
  // Ends the recording, so the file is read only when no demo is open any more.
  app.reset();
  EXPECT_EQ(Lark::GetDemoState(), nullptr);

  Lark::DemoFileContents contents;
  std::string error;
  ASSERT_TRUE(Lark::ReadDemoFileContents(demo, version, contents, error)) << error;
  // The flag is kept in its read form: "1" in the configuration comes back as "true".
  EXPECT_EQ(contents.mSettings.entries(),
            (std::map<std::string, std::string>{
                {"app/@dt", "0.03125"}, {"app/@dt_fixed", "true"}, {"app/@mouse_hover_time", "250"}}));

  // Each setting now differs from the recorded one. The file alone would give 50 ms, a variable
  // step and 400; the 31 ms (0.03125 s is 31.25 ms), fixed step and 250 expected below can only
  // come from the demo.
  WriteAppConfig("<?xml version=\"1.0\"?>\n<root><app dt=\"0.05\" dt_fixed=\"0\" mouse_hover_time=\"400\"/></root>\n");
  TestApp& playing = Start({"lark_app_test", "-play", "-demofile=" + demo});
  ASSERT_TRUE(playing.mPlaying);
  EXPECT_EQ(playing.mFrameTime, 31);
  EXPECT_EQ(playing.frame_time(), 31);
  EXPECT_FALSE(playing.mVariableStep);
  EXPECT_EQ(app_options::mouse_hover_time(), 250);
}

TEST_F(LarkAppTest, EveryUpdateRunsTheScreensAndTakesItsLength) {
  TestApp& started = Start();
  // A first update takes up the time since the start, and its letters are cleared, so the next one
  // covers exactly the 40 ms added here.
  started.UpdateApp();
  started.screens.clear();
  time.ms += 40;
  ASSERT_TRUE(started.UpdateApp());
  EXPECT_EQ(started.screens, "cx") << "minimized " << started.mMinimized << ", active " << started.mActive;
  // With a variable step the frame time is the measured length, 40, and not the default period of
  // 32.
  EXPECT_EQ(started.frame_time(), 40);
}

// Paused, nothing updates: the exit is still asked for after each pass,
// a signal from outside may have come meanwhile.
TEST_F(LarkAppTest, NeedExitIsAskedWhileNothingUpdates) {
  TestApp& started = Start();
  started.UpdateApp();
  started.mLoopMode = Lark::loop_mode_paused;
  // The count has to stay the same to the end of the test, including the pass that shuts down: the
  // exit needs no update.
  const int updates = started.mUpdateCount;
  started.screens.clear();
  started.UpdateApp();
  EXPECT_EQ(started.screens, "x");
  EXPECT_FALSE(started.mShutdown);
  started.exit_now = true;
  started.UpdateApp();
  EXPECT_TRUE(started.mShutdown);
  EXPECT_EQ(started.mUpdateCount, updates);
}

// The request is set before the update, yet the screens are still calculated once ('c') before it
// takes effect.
TEST_F(LarkAppTest, NeedExitShutsDownAfterThatUpdate) {
  TestApp& started = Start();
  started.UpdateApp();
  started.exit_now = true;
  started.screens.clear();
  time.ms += 40;
  started.UpdateApp();
  EXPECT_EQ(started.screens, "cx") << "minimized " << started.mMinimized << ", active " << started.mActive;
  EXPECT_TRUE(started.mShutdown);
}

TEST_F(LarkAppTest, InactiveApplicationSleepsAfterFiveSeconds) {
  TestApp& started = Start();
  started.UpdateApp();  // active: the inactivity watch stops
  started.mActive = false;
  started.UpdateApp();  // restarts the watch at 0
  time.ms += 4900;
  started.UpdateApp();
  EXPECT_EQ(started.SleepsOf(App::idle_sleep_ms), 0);
  // Together 4900 + 200 = 5100 ms since the watch restarted, just past the five seconds.
  time.ms += 200;
  started.UpdateApp();
  EXPECT_EQ(started.clock().slept.back(), App::idle_sleep_ms);
  // The test adds no time here: once past the limit, the next inactive step sleeps again, which
  // makes two.
  started.UpdateApp();
  EXPECT_EQ(started.SleepsOf(App::idle_sleep_ms), 2);

  // One active step starts the count again.
  started.mActive = true;
  started.UpdateApp();
  started.mActive = false;
  started.UpdateApp();
  time.ms += 4900;
  started.UpdateApp();
  // Still the two sleeps from before: the watch restarted after the active step and has only
  // reached 4900 ms.
  EXPECT_EQ(started.SleepsOf(App::idle_sleep_ms), 2);
}

TEST_F(LarkAppTest, ShutDownLeavesNoThreadAndNoHeldResource) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  // The first run starts what stays for the process (the display's and the
  // audio's own threads).
  Start();
  app.reset();
  // Taken after one full start and shutdown, so threads that stay for the process are in the
  // baseline and not mistaken for leaks.
  const int baseline = ThreadCount();

  TestApp& started = Start();
  // The group resource manager's ruler and four loaders.
  EXPECT_GE(ThreadCount(), baseline + 5);
  started.UpdateApp();
  started.screens.clear();
  app.reset();

  // Read through the fixture's string, as the reference to the application is dangling by now. The
  // single "r" means one reset and no further step.
  EXPECT_EQ(screens, "r");
  EXPECT_EQ(ThreadCount(), baseline);
  EXPECT_EQ(PropertyManagerSelecter::instance(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(Product("grm.dat")));
  EXPECT_FALSE(std::filesystem::exists(mTemp / "work/data"));
  const std::string text = log.text();
  // The destructor's own line shows that the capture reaches into the shutdown, so the absence of
  // the two phrases below means something.
  EXPECT_NE(text.find("lark::~App()"), std::string::npos);
  EXPECT_EQ(text.find("ref counter"), std::string::npos) << text;
  EXPECT_EQ(text.find("still using"), std::string::npos) << text;
}

}  // namespace
}  // namespace nurax::lark
