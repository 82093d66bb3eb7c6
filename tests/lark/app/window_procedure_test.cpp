/*
 * Starts an application with its own window, sends it window messages and checks which ones reach
 * the framework and the screens, and what they do to the window and to stored settings. WindowApp
 * counts close questions and taken closes and creates RecordingScreens, which note messages and
 * layouts. Start runs Init and then empties the message list, so a test sees just what it causes.
 * The fixture keeps user files in a temporary folder and puts process-wide state back afterwards.
 * The WindowPosition tests need no window and check parsing, saving limits and fitting as plain
 * functions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/log_capture.h"
#include "framework/app/app_test_support.h"
#include "framework/debug/app_debug_tools.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/app.h"
#include "lark/app/screen_system.h"
#include "lark/app/window_position.h"
#include "lark/gui/skin_settings.h"
#include "lark/lark_visual_holders_manager.h"
#include "lark/path_manager.h"
#include "lark/path_manager_testing.h"
#include "lark/property_wnd.h"
#include "platform/registry/registry.h"
#include "platform/window/display.h"
#include "platform/window/keyboard.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace nurax::lark {
namespace {

using platform::POINT;
using platform::RECT;

// The messages the screens were given and how often they were laid out.
class RecordingScreens : public ScreenSystem {
 public:
  RecordingScreens(Lark::WidgetManager* widgets, std::vector<platform::UINT>& messages, int& layouts)
      : ScreenSystem(widgets), messages_(messages), layouts_(layouts) {}
  void layout_screens() override { ++layouts_; }

 protected:
  void on_window_message(platform::UINT message, platform::WPARAM, platform::LPARAM) override {
    messages_.push_back(message);
  }

 private:
  std::vector<platform::UINT>& messages_;
  int& layouts_;
};

class WindowApp : public App {
 public:
  WindowApp(const std::string& config_name, std::vector<platform::UINT>& screen_messages)
      : screen_messages(screen_messages) {
    mProductName = Lark::test::AppTest::ProductName();
    mWidth = 800;
    mHeight = 600;
    SetCommandLineArgs({"lark_window_test"});
    set_config_name(config_name);
  }

  bool ChangeDirHook(const std::string&) override { return true; }
  bool need_exit() override { return false; }
  std::unique_ptr<ScreenSystem> create_screen_system() override {
    return std::make_unique<RecordingScreens>(dynamic_cast<Lark::WidgetManager*>(mWidgetManager.get()), screen_messages,
                                              layouts);
  }
  bool can_close() override {
    ++close_questions;
    return allow_close;
  }
  // Counts and does not pass the call on, so the window survives a taken close and a test can send
  // another.
  void CloseRequested() override { ++closes_taken; }

  bool Received(platform::UINT message) const {
    return std::find(screen_messages.begin(), screen_messages.end(), message) != screen_messages.end();
  }

  // Kept by the test: the screens outlive this object's members.
  std::vector<platform::UINT>& screen_messages;
  int layouts = 0;
  bool allow_close = true;
  int close_questions = 0;
  int closes_taken = 0;
};

class LarkWindowTest : public Lark::test::AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be checked for here
    // before going on.
    if (IsSkipped()) return;
    testing::reset_path_manager(mTemp / "user");
    set_localization("");
    std::filesystem::create_directories(mTemp / "work");
  }
  void TearDown() override {
    // gtest runs TearDown after a skipped SetUp too, so these steps have to work with no
    // application and no config file. The application goes first, before the folder, localization
    // and path manager it ran with are put back.
    app.reset();
    platform::note_key(platform::VK_CONTROL, false);
    std::filesystem::current_path(original_folder);
    std::filesystem::remove(config_file);
    set_localization("");
    testing::reset_path_manager();
    AppWindowTest::TearDown();
  }

  WindowApp& Start() {
    app = std::make_unique<WindowApp>(config_name, screen_messages);
    // Init runs in an empty folder, so a file written relative to the current folder would show up
    // there, apart from the user's and the program's folders.
    std::filesystem::current_path(mTemp / "work");
    app->Init();
    EXPECT_NE(app->mHWnd, nullptr);
    screen_messages.clear();
    return *app;
  }

  platform::LRESULT Send(platform::UINT message, platform::WPARAM wparam = 0) {
    return platform::SendMessageW(app->mHWnd, message, wparam, 0);
  }
  // The message sent here does not say whether Ctrl is down, so Ctrl is noted as pressed around
  // it; Send returns once the message has been handled.
  void KeyWithCtrl(platform::WPARAM key) {
    platform::note_key(platform::VK_CONTROL, true);
    Send(platform::WM_KEYDOWN, key);
    platform::note_key(platform::VK_CONTROL, false);
  }

  RECT WindowRect() const {
    RECT rect;
    EXPECT_TRUE(platform::GetWindowRect(app->mHWnd, &rect));
    return rect;
  }
  void MoveTo(int left, int top) {
    const RECT rect = WindowRect();
    platform::MoveWindow(app->mHWnd, left, top, rect.right - rect.left, rect.bottom - rect.top, platform::TRUE);
  }
  std::optional<std::string> StoredPosition(const std::string& key) const {
    char text[255] = {};
    std::int32_t size = sizeof text;
    if (platform::RegQueryValueA(platform::HKEY_CURRENT_USER, key.c_str(), text, &size) != platform::ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::string(text);
  }
  static void Store(const std::string& key, const std::string& text) {
    // The size counts the terminating zero. A failed ASSERT leaves Store alone, not the calling
    // test.
    ASSERT_EQ(platform::RegSetValueA(platform::HKEY_CURRENT_USER, key.c_str(), platform::REG_SZ, text.c_str(),
                                     static_cast<std::uint32_t>(text.size() + 1)),
              platform::ERROR_SUCCESS);
  }

  const std::filesystem::path original_folder = std::filesystem::current_path();
  // The process id keeps test programs running side by side from sharing one config file.
  // config_file is built from this name and so has to follow it.
  const std::string config_name = "LarkWindowTest" + std::to_string(::getpid());
  const std::string config_file = PathManager::process_path() + "config/" + config_name + ".cfg.xml";
  // Declared before app so that it is destroyed after it: the screens write into it through a
  // reference.
  std::vector<platform::UINT> screen_messages;
  std::unique_ptr<WindowApp> app;
};

TEST_F(LarkWindowTest, ARefusedCloseReachesNeitherTheFrameworkNorTheScreens) {
  WindowApp& started = Start();
  ASSERT_EQ(platform::GetWindowLongW(started.mHWnd, platform::GWL_WNDPROC),
            reinterpret_cast<platform::LONG_PTR>(&App::window_procedure));
  started.allow_close = false;
  // A refused close ends in the window procedure with result 0: it is asked about once, and
  // neither taken nor passed to the screens.
  EXPECT_EQ(Send(platform::WM_CLOSE), 0);
  EXPECT_EQ(started.close_questions, 1);
  EXPECT_EQ(started.closes_taken, 0);
  EXPECT_FALSE(started.Received(platform::WM_CLOSE));
  EXPECT_TRUE(platform::IsWindow(started.mHWnd));

  // The program's own close (a non-zero wParam) is not asked about.
  Send(platform::WM_CLOSE, 1);
  EXPECT_EQ(started.close_questions, 1);
  EXPECT_EQ(started.closes_taken, 1);

  started.allow_close = true;
  Send(platform::WM_CLOSE);
  EXPECT_EQ(started.close_questions, 2);
  EXPECT_EQ(started.closes_taken, 2);
  // The list holds the program's own close and the allowed one; the refused one is missing.
  EXPECT_EQ(std::count(screen_messages.begin(), screen_messages.end(), platform::WM_CLOSE), 2);
}

// A played demo's screens take no live input, so a confirmation could not
// be answered: the close ends the playback at once.
TEST_F(LarkWindowTest, APlayedDemoClosesWithoutAsking) {
  WindowApp& started = Start();
  // A refusal is set up so that asking would show: the close is taken all the same, and the next
  // message pass reports the end.
  started.allow_close = false;
  started.mRecording = false;
  started.mPlaying = true;
  Send(platform::WM_CLOSE);
  EXPECT_EQ(started.close_questions, 0);
  EXPECT_EQ(started.closes_taken, 1);
  EXPECT_FALSE(started.ProcessDeferredMessages(false));
  EXPECT_TRUE(started.mShutdown);
  EXPECT_TRUE(started.mDemoEndedByClose);
}

TEST_F(LarkWindowTest, AWindowMadeAgainIsLaidOutAndPassesEachMessageOnce) {
  WindowApp& started = Start();
  const int layouts = started.layouts;
  // Making the window again lays the screens out once. The comparison with a one-element list
  // below would fail if the key were delivered twice.
  started.MakeWindow();
  EXPECT_EQ(started.layouts, layouts + 1);
  screen_messages.clear();
  Send(platform::WM_KEYDOWN, 'A');
  EXPECT_EQ(screen_messages, std::vector<platform::UINT>{platform::WM_KEYDOWN});
}

// The first window is fitted and centred; back from full screen the window
// returns to where the player had put it, at its size.
TEST_F(LarkWindowTest, BackFromFullScreenTheWindowIsWhereItWas) {
  WindowApp& started = Start();
  ASSERT_TRUE(started.mWindowIsWindowed);
  MoveTo(60, 40);
  // Works off the pending messages so that the move has been handled before the mode changes. The
  // position is then read back instead of assuming 60, 40, since a window manager may place the
  // window elsewhere.
  while (started.ProcessDeferredMessages(false)) {
  }
  const RECT before = WindowRect();
  started.SwitchScreenModeWindowed(false);
  ASSERT_FALSE(started.mWindowIsWindowed);
  started.SwitchScreenModeWindowed(true);
  ASSERT_TRUE(started.mWindowIsWindowed);
  const RECT after = WindowRect();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 800);
  EXPECT_EQ(after.bottom - after.top, 600);
}

TEST_F(LarkWindowTest, DeveloperKeysActOnlyWithCtrl) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  WindowApp& started = Start();
  LarkVisualHoldersManager overlay;
  LarkVisualHoldersManager::set_instance(&overlay);
  const double speed = started.mUpdateMultiplier;

  for (const platform::WPARAM key :
       {platform::WPARAM{'P'}, platform::WPARAM{'H'}, platform::WPARAM{platform::VK_ADD}}) {
    Send(platform::WM_KEYDOWN, key);
  }
  EXPECT_EQ(started.mUpdateMultiplier, speed);
  EXPECT_FALSE(overlay.is_shown());
  EXPECT_EQ(log.text().find("profile.log updated"), std::string::npos);
  // Without Ctrl the keys still reach the framework and the screens.
  EXPECT_EQ(screen_messages.size(), 3u);

  // Plus doubles the speed and minus halves it: a speed of 1 becomes 2, and two halvings then give
  // 0.5.
  KeyWithCtrl(platform::VK_ADD);
  EXPECT_EQ(started.mUpdateMultiplier, speed * 2);
  KeyWithCtrl(platform::VK_SUBTRACT);
  KeyWithCtrl(platform::VK_SUBTRACT);
  EXPECT_EQ(started.mUpdateMultiplier, speed / 2);

  KeyWithCtrl('H');
  EXPECT_TRUE(overlay.is_shown());
  KeyWithCtrl('H');
  EXPECT_FALSE(overlay.is_shown());
  LarkVisualHoldersManager::set_instance(nullptr);

  KeyWithCtrl('M');
  const std::string text = log.text();
  EXPECT_NE(text.find("Total resources memory: "), std::string::npos);
  EXPECT_NE(text.find("Using resources memory: "), std::string::npos);
}

TEST_F(LarkWindowTest, TheProfileReportGoesToTheUsersFolder) {
  const nurax::test::LogCapture log(nurax::test::log_everything);
  Start();
  KeyWithCtrl('P');
  // Three folders are told apart: the user's product folder gets the report, while the current
  // folder, set by Start, and the program's folder stay without one.
  EXPECT_TRUE(std::filesystem::exists(PathManager::product_folder() + "profile.log"));
  EXPECT_FALSE(std::filesystem::exists(mTemp / "work/profile.log"));
  EXPECT_FALSE(std::filesystem::exists(PathManager::process_path() + "profile.log"));
  EXPECT_NE(log.text().find("profile.log updated"), std::string::npos);
}

TEST_F(LarkWindowTest, F9DoesNothingWithoutThePropertyWindow) {
  WindowApp& started = Start();
  const RECT before = WindowRect();
  Send(platform::WM_KEYDOWN, platform::VK_F9);
  EXPECT_FALSE(PropertyWnd::instance().is_open());
  EXPECT_EQ(WindowRect(), before);
  EXPECT_TRUE(started.mWindowIsWindowed);
}

TEST_F(LarkWindowTest, ThePositionIsKeptUnderTheKeyOfTheAspect) {
  WindowApp& started = Start();
  const std::string root = window_position_root;
  // The key follows mWidth and mHeight, not the window's size: 800 x 600 gives 3x4 and 1280 x 720
  // gives widescreen, though the window itself is not made again.
  for (const auto& [width, height, key] :
       {std::tuple{800, 600, root + "\\3x4"}, std::tuple{1280, 720, root + "\\widescreen"}}) {
    started.mWidth = width;
    started.mHeight = height;
    ASSERT_EQ(started.window_position_key(), key);
    MoveTo(120, 64);
    started.save_window_position(started.mHWnd);
    EXPECT_EQ(StoredPosition(key), "120; 64") << key;
  }

  // Far off every desktop: not written.
  MoveTo(5000, 64);
  // A window manager may refuse to put the window that far out, so the check is made if it got
  // there. The text stored before then has to be unchanged.
  if (WindowRect().left == 5000) {
    started.save_window_position(started.mHWnd);
    EXPECT_EQ(StoredPosition(started.window_position_key()), "120; 64");
  }
}

TEST_F(LarkWindowTest, AStoredPositionIsRestoredWithinItsBounds) {
  WindowApp& started = Start();
  const std::string key = started.window_position_key();
  struct Case {
    const char* stored;
    POINT expected;
  };
  RECT work;
  ASSERT_TRUE(platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &work, 0));
  // A position within the bounds but off this screen is brought inside it.
  const POINT low_on_screen{30, work.bottom - 4 - 600};
  const Case cases[] = {
      {"100,150", {100, 150}},
      {"30; 2499", low_on_screen},
      {"5000; 10", low_on_screen},  // too far right: stays
      {"40; 2500", low_on_screen},  // too far down: stays
      {"-900; 10", low_on_screen},  // wholly left of the desktop: stays
      {"nonsense", low_on_screen},  // no position: stays
      {"-700; -500", {work.left + 4, work.top + 4}},
      {"120; 64", {120, 64}},
  };
  // The order of the cases matters: a rejected text leaves the window where the case before put
  // it. -900 + 800 is still left of 0, so that one is rejected. -700 + 800 = 100 reaches onto the
  // desktop, so that position is accepted and moved to 4 inside the work area.
  for (const Case& c : cases) {
    Store(key, c.stored);
    started.restore_window_position(started.mHWnd);
    const RECT rect = WindowRect();
    EXPECT_EQ((POINT{rect.left, rect.top}), c.expected) << c.stored;
    EXPECT_EQ(rect.right - rect.left, 800) << c.stored;
  }
}

TEST_F(LarkWindowTest, TheMadeWindowIsCentredInTheWorkArea) {
  WindowApp& started = Start();
  RECT work;
  ASSERT_TRUE(platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &work, 0));
  const RECT rect = WindowRect();
  ASSERT_LE(rect.right - rect.left, work.right - work.left);
  ASSERT_LE(rect.bottom - rect.top, work.bottom - work.top);
  // Half of the space left over goes before the window. In a work area from 0, 40 to 1280, 1000,
  // an 800 x 600 window stands at 480 / 2 = 240 and 40 + 360 / 2 = 220.
  EXPECT_EQ(rect.left, work.left + (work.right - work.left - (rect.right - rect.left)) / 2);
  EXPECT_EQ(rect.top, work.top + (work.bottom - work.top - (rect.bottom - rect.top)) / 2);
  EXPECT_NE(started.mHWnd, nullptr);
}

TEST_F(LarkWindowTest, TheCrashReportServerComesFromTheConfiguration) {
  for (const std::string server : {"", "https://reports.example/crash"}) {
    // A new application is started for each server because the setting is picked up while
    // starting. The empty server comes first: it needs a run without the config file that the
    // second round writes.
    app.reset();
    if (!server.empty()) {
      std::filesystem::create_directories(std::filesystem::path(config_file).parent_path());
      std::ofstream(config_file) << "<?xml version=\"1.0\"?>\n<root><app report_server=\"" << server << "\"/></root>\n";
    }
    Start();
    auto* diagnostics = dynamic_cast<Lark::AppDebugTools*>(app->mDebug.get());
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_EQ(diagnostics->mReportServer, server);
    // Empty: the reporter is looked for beside the program.
    EXPECT_EQ(diagnostics->mReporterPath, "");
  }
}

TEST(WindowPosition, ParsesTwoIntegersAroundOneSeparator) {
  struct Case {
    const char* text;
    std::optional<POINT> expected;
  };
  // The separator is one character that may have spaces around it, and text after the second
  // number is ignored. 99999999999 does not fit the integer and gives no position instead of a
  // wrapped number.
  const Case cases[] = {
      {"120; 64", POINT{120, 64}},   {"100,200", POINT{100, 200}}, {" -7 x +3", POINT{-7, 3}},
      {"12;64 tail", POINT{12, 64}}, {"", std::nullopt},           {"12", std::nullopt},
      {"12;", std::nullopt},         {"x; 3", std::nullopt},       {"99999999999; 1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_window_position(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(window_position_text(-3, 2499), "-3; 2499");
}

TEST(WindowPosition, OnlyPlausiblePositionsAreSaved) {
  // The left edge has to be below 5000, the top below 2500, and the right and bottom edges above
  // 0. Each refused case sits exactly on one of these limits.
  EXPECT_TRUE(position_may_be_saved(RECT{4999, 2499, 5799, 3099}));
  EXPECT_FALSE(position_may_be_saved(RECT{5000, 64, 5800, 664}));
  EXPECT_FALSE(position_may_be_saved(RECT{10, 2500, 810, 3100}));
  EXPECT_FALSE(position_may_be_saved(RECT{-800, 64, 0, 664}));
  EXPECT_FALSE(position_may_be_saved(RECT{10, -600, 810, 0}));
}

TEST(WindowPosition, FittingKeepsTheClientAspectAndCentres) {
  struct Case {
    const char* what;
    RECT window;
    RECT client;
    RECT expected;
  };
  const RECT work{0, 40, 1280, 1000};  // 1280 x 960 below a panel
  const Case cases[] = {
      {"narrower and lower: only centred", {7, 9, 807, 609}, {0, 0, 800, 600}, {240, 220, 1040, 820}},
      {"too wide", {0, 0, 1600, 600}, {0, 0, 1600, 600}, {0, 280, 1280, 760}},
      {"too high", {0, 0, 800, 1200}, {0, 0, 800, 1200}, {320, 40, 960, 1000}},
      // A 10 x 30 frame: the client area 1590 x 1170 keeps its aspect.
      {"too wide and high, framed", {0, 0, 1600, 1200}, {0, 0, 1590, 1170}, {3, 40, 1276, 1000}},
      {"empty client area", {0, 0, 2000, 100}, {0, 0, 0, 0}, {0, 470, 1280, 570}},
  };
  // The frame, window minus client, keeps its size while the client area shrinks. In the framed
  // case 1270 x 930 is available; 1270 wide would need 934 high, so the height decides: 1590 * 930
  // / 1170 = 1263 wide, 1273 with the frame, and (1280 - 1273) / 2 = 3 from the left. An empty
  // client area has no aspect to keep: the width is cut to 1280 and the height stays 100.
  for (const Case& c : cases) EXPECT_EQ(fitted_window(work, c.window, c.client), c.expected) << c.what;
}

}  // namespace
}  // namespace nurax::lark
