// The built program on its sample data, driven like a player drives it on a
// display of the test's own: a new player, the main menu, the campaign map,
// the help, the first sub-level played automatically to its statistics, and
// the window closed; the program ends cleanly with no error in its log, and
// its files are in the game's own folders only. It runs from its packed data
// as well, keeping the player's settings theirs alone, ends by a signal
// saving the running level, and keeps the picture's shape in full screen;
// its window has the game's icon.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"
#include "gui/program/x_window_driver.h"
#include "lark/path_manager.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;
namespace core = ob::core;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The automatic play of the first sub-level takes about two minutes of game
// time; a loaded machine slows the game's clock when frames fall behind.
constexpr auto play_limit = std::chrono::minutes(15);
// Waits bound only a hang: under the sanitizers on a loaded machine a screen
// may take minutes.
constexpr auto screen_limit = std::chrono::minutes(5);
// The first screen comes after the data has loaded, which under the
// sanitizers on a loaded machine takes minutes, in full screen the longest.
constexpr auto start_limit = std::chrono::minutes(5);

// A log line that opens an error message: the level word follows the
// channel's prefix.
bool error_line(const std::string& line) {
  std::size_t text = 0;
  if (line.rfind('[', 0) == 0) {
    const std::size_t close = line.find("] ");
    if (close == std::string::npos) return false;
    text = close + 2;
  }
  return line.compare(text, 7, "error: ") == 0;
}

// More buttons this test presses, in window coordinates.
constexpr Spot stats_ok{398, 515};
constexpr Spot mission_failed_restart{318, 369};
constexpr Spot continue_saved_game{243, 408};

// Every file the run left in the per-user folders lies in the game's own
// folders; the installation holds only what the test put there, the log
// and the output. Returns the per-user files, which a failure lists.
std::vector<std::string> ExpectFilesOnlyInTheGamesFolders(const fs::path& run_folder) {
  const fs::path user = run_folder / "user";
  std::vector<std::string> files;
  std::string listing;
  bool all_own = true;
  for (const auto& entry : fs::recursive_directory_iterator(user)) {
    if (entry.is_directory()) continue;
    const std::string path = entry.path().lexically_relative(user).generic_string();
    // The instance lock and its socket belong in the runtime folder; Mesa keeps
    // its own shader cache, which is the driver's, not the game's.
    const bool own = path.starts_with("data_home/Tavrisk/") || path.starts_with("config_home/Tavrisk/") ||
                     path.starts_with("state_home/Tavrisk/") || path.starts_with("runtime/") ||
                     path.starts_with("cache_home/mesa_shader_cache/");
    all_own = all_own && own;
    listing += (own ? "\n  " : "\n  not the game's: ") + path;
    files.push_back(path);
  }
  EXPECT_TRUE(all_own) << "the per-user files:" << listing;
  EXPECT_FALSE(files.empty());
  for (const auto& entry : fs::recursive_directory_iterator(run_folder)) {
    const std::string path = entry.path().lexically_relative(run_folder).generic_string();
    if (path == "user" || path.rfind("user/", 0) == 0) continue;
    const bool placed = path == "ostrel" || path == "ostrel.log.ini" || path == "ostrel.log" ||
                        path == "ostrel.log.lock" || path == "output.txt" || path == "data" || path == "main.pak" ||
                        path == "config" || path == "config/Rokul.cfg.xml" || path == "config/Rokul_user.cfg.xml";
    EXPECT_TRUE(placed) << "written into the installation: " << path;
  }
  return files;
}

// What the run kept of the player's in the game's per-user folders is
// theirs alone: its folders are 0700, and its settings and choices (the
// configuration, the publisher file, property files and their backups, the
// registry store) 0600.
void ExpectThePlayersFilesAreTheirsAlone(const fs::path& run_folder) {
  std::string listing;
  bool private_only = true;
  int settings_files = 0;
  const auto check = [&](const fs::path& path, fs::perms wanted) {
    const fs::perms mode = fs::status(path).permissions() & fs::perms::mask;
    if (mode == wanted) return;
    private_only = false;
    std::ostringstream line;
    line << "\n  " << std::oct << static_cast<unsigned>(mode) << " " << path.lexically_relative(run_folder).string();
    listing += line.str();
  };
  for (const char* home : {"user/data_home/Tavrisk", "user/config_home/Tavrisk"}) {
    ASSERT_TRUE(fs::is_directory(run_folder / home)) << home;
    check(run_folder / home, fs::perms::owner_all);
    for (const auto& entry : fs::recursive_directory_iterator(run_folder / home)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_directory()) {
        check(entry.path(), fs::perms::owner_all);
      } else if (name.ends_with(".xml") || name.ends_with(".bak") || name == "registry.dat") {
        ++settings_files;
        check(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
      }
    }
  }
  EXPECT_TRUE(private_only) << "open to others:" << listing;
  // At least the configuration, the publisher file and the registry store.
  EXPECT_GE(settings_files, 3);
}

class OstrelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>(screen());
    const std::string missing = use_built_program(setup, *server);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_FALSE(server->display_name().empty()) << "Xvfb did not start";
    setup.debug_attributes = "auto_testing=\"1\"";
  }

  virtual std::string screen() const { return "1024x768x24"; }

  // The game's 800×600 picture out of the window's, through the scale a
  // full-screen window shows it at.
  WindowPicture GamePicture() {
    WindowPicture whole = driver->picture();
    if (whole.empty() || (whole.width == 800 && whole.height == 600)) return whole;
    WindowPicture game;
    game.width = 800;
    game.height = 600;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const Spot at = InWindow({x, y});
        game.pixels.push_back(whole.at(std::min(at.x, whole.width - 1), std::min(at.y, whole.height - 1)));
      }
    }
    return game;
  }
  // A point of the game's picture in the window: the largest scale that
  // fits, centred (worked out here, apart from the program's own code).
  Spot InWindow(Spot game) const {
    const double scale =
        std::min(static_cast<double>(window_width) / 800.0, static_cast<double>(window_height) / 600.0);
    const double left = (window_width - 800.0 * scale) / 2.0;
    const double top = (window_height - 600.0 * scale) / 2.0;
    return {static_cast<int>(left + (game.x + 0.5) * scale), static_cast<int>(top + (game.y + 0.5) * scale)};
  }

  // Polls the window's picture until the condition holds; on a timeout the
  // last picture is kept beside the test for a look.
  bool wait_for(const std::function<bool(const WindowPicture&)>& shows, const char* what,
                std::chrono::steady_clock::duration limit = screen_limit) {
    WindowPicture picture;
    if (poll(shows, limit, picture)) return true;
    keep(picture, what);
    return false;
  }
  // The same without a failure (a limit of 0 looks once).
  bool poll(const Shows& shows, std::chrono::steady_clock::duration limit, WindowPicture& last) {
    return PollPicture([this] { return GamePicture(); }, *run, shows, limit, last);
  }
  void keep(const WindowPicture& picture, const std::string& what) {
    const fs::path path = fs::current_path() / "ostrel_run_last_picture.ppm";
    std::string where;
    if (!picture.empty() && picture.write_ppm(path)) where = "; the last picture is " + path.string();
    if (!run->running()) where += "; " + run->how_it_ended();
    ADD_FAILURE() << "no " << what << " on the screen" << where;
  }
  void click(Spot spot) {
    const Spot at = InWindow(spot);
    driver->click(at.x, at.y);
    driver->park_pointer();
  }
  bool click_until(Spot spot, const Shows& from, const Shows& to, const char* what) {
    return ClickUntil(hands(), spot, from, to, what);
  }
  // A signal to the program, and the same again while it saves: it ends
  // with status 0, without asking.
  void EndBySignal(int signal_number) {
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(run->pid(), signal_number), 0);
    std::this_thread::sleep_for(milliseconds(50));
    // Not reaped yet, so the number is still the program's.
    ASSERT_EQ(::kill(run->pid(), signal_number), 0);
    const std::optional<int> status = run->wait_exit(screen_limit);
    const auto taken = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(status.has_value()) << run->how_it_ended();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "after " << taken.count() << " ms, " << run->how_it_ended();
  }
  // The shared steps click and look through the scale of a full-screen window.
  ScreenHands hands() {
    return {[this](Spot spot) { click(spot); },
            [this](const Shows& shows, const std::string& what) { return wait_for(shows, what.c_str()); },
            [this](const Shows& shows, std::chrono::steady_clock::duration limit) {
              WindowPicture picture;
              return poll(shows, limit, picture);
            }};
  }
  // The logo and the loading end in the main menu of the known player.
  bool ReachMainMenuAgain() { return wait_for(main_menu, "main menu", start_limit); }

  // The program started; its window found and given the keyboard.
  bool Start(int width = 800, int height = 600) {
    window_width = width;
    window_height = height;
    run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
    EXPECT_EQ(run->failure(), "");
    if (!run->failure().empty()) return false;
    return FindWindow();
  }
  bool StartAgain() {
    EXPECT_TRUE(run->start_again(setup)) << run->failure();
    return run->failure().empty() && FindWindow();
  }
  bool FindWindow() {
    driver = std::make_unique<XWindowDriver>(setup.display);
    EXPECT_TRUE(driver->connected()) << "no XTest on " << setup.display;
    const bool found = driver->connected() && driver->find_window("Ostrel", window_width, window_height, start_limit);
    EXPECT_TRUE(found) << "no game window; " << run->how_it_ended();
    driver->park_pointer();
    return found;
  }
  // The logo and the loading end in the main menu, which asks for a name.
  bool ReachMainMenu() {
    if (!wait_for(name_dialog, "new-player dialog", start_limit)) return false;
    driver->type("Tester");
    driver->key("Return");
    return wait_for([](const WindowPicture& p) { return !covered(p); }, "main menu");
  }
  // Closing the window asks first; OK ends the program, cleanly, with no
  // error in its log although every channel was open.
  void CloseAndCheckTheLog() {
    driver->request_close();
    ASSERT_TRUE(wait_for(small_dialog, "close confirmation"));
    // Clicked again while the confirmation, fading in, still shows.
    std::optional<int> status;
    for (int attempt = 0; attempt < 4 && !status; ++attempt) {
      click(confirm_close_ok);
      status = run->wait_exit(seconds(20));
      WindowPicture picture;
      if (!status && !poll(small_dialog, seconds(0), picture)) break;
    }
    if (!status) status = run->wait_exit(screen_limit);
    ASSERT_TRUE(status.has_value()) << run->how_it_ended();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << run->how_it_ended();
    const std::string log = run->log();
    EXPECT_NE(log.find("[LarkWrapper.PathManager]"), std::string::npos) << "the log was not written";
    EXPECT_NE(log.find("] Ending on the window's close request, confirmed\n"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(error_line(line)) << line;
    EXPECT_FALSE(fs::exists(run->folder() / "ostrel.dmp"));
  }

  // The window offers the desktop the game's icon: a 64 x 64 red ball on
  // a clear ground. It is kept beside the test, over grey, for a look. The
  // program's first window, made before the icon is read, may show for a
  // moment without it: the window of a shown screen is the one to ask.
  void ExpectTheGamesIcon(const std::string& kept_as) {
    const WindowPicture icon = driver->icon();
    ASSERT_FALSE(icon.empty()) << "the window has no icon";
    ASSERT_EQ(icon.width, 64);
    ASSERT_EQ(icon.height, 64);
    WindowPicture shown = icon;
    for (std::uint32_t& p : shown.pixels) {
      const std::uint32_t alpha = p >> 24;
      const auto over_grey = [&](int shift) { return ((p >> shift & 0xFF) * alpha + 0x80 * (255 - alpha)) / 255; };
      p = over_grey(16) << 16 | over_grey(8) << 8 | over_grey(0);
    }
    EXPECT_TRUE(shown.write_ppm(fs::current_path() / (kept_as + ".ppm")));
    const std::uint32_t centre = icon.at(32, 32);
    EXPECT_EQ(centre >> 24, 0xFFu) << "the ball is not opaque";
    EXPECT_GT(centre >> 16 & 0xFF, (centre >> 8 & 0xFF) + 40) << std::hex << centre;
    EXPECT_GT(centre >> 16 & 0xFF, (centre & 0xFF) + 40) << std::hex << centre;
    EXPECT_EQ(icon.at(0, 0) >> 24, 0u) << "the ground is not clear";
    EXPECT_EQ(icon.at(63, 0) >> 24, 0u) << "the ground is not clear";
  }

  std::unique_ptr<PrivateXServer> server;
  ProgramSetup setup;
  int window_width = 800;
  int window_height = 600;
  TempDir temp;
  std::unique_ptr<ProgramRun> run;
  std::unique_ptr<XWindowDriver> driver;
};

TEST_F(OstrelRunTest, PlaysTheFirstSubLevelAndEndsWithNoErrorInItsLog) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());

  // Play leads to the campaign map; its start shows the help before the
  // first game, and the help's OK starts it.
  ASSERT_TRUE(EnterTheFirstSubLevel(hands()));
  ASSERT_TRUE(wait_for(playfield, "playfield"));

  // Automatic play to the statistics. A life lost is continued through the
  // dialog's one button; the mission-failed dialog has no button there, and
  // every fourth look at a dialog that stays restarts the sub-level.
  int dialogs_answered = 0;
  const bool completed = wait_for(
      [&](const WindowPicture& picture) {
        if (large_dialog(picture)) return true;
        if (small_dialog(picture)) {
          ++dialogs_answered;
          click(dialogs_answered % 4 == 0 ? mission_failed_restart : lose_life_continue);
        }
        return false;
      },
      "statistics", play_limit);
  ASSERT_TRUE(completed) << dialogs_answered << " dialogs answered";
  ASSERT_TRUE(click_until(
      stats_ok, large_dialog, [](const WindowPicture& p) { return !covered(p); }, "screen after the statistics"));
  CloseAndCheckTheLog();
  ExpectFilesOnlyInTheGamesFolders(run->folder());
}

// A logout (SIGTERM) during a level saves it as a confirmed quit does and
// asks nothing; the next start offers to continue it at the same stage and
// score. Ctrl+C (SIGINT) on the main menu ends the program as well.
TEST_F(OstrelRunTest, EndsBySignalKeepingTheRunningLevel) {
  // A desktop session grants 5 s before its SIGKILL; how long the save took
  // under the sanitizers on a busy machine says nothing of that, so the
  // limit only bounds a hang. The leak check follows in the later runs,
  // which end the same way.
  setup.leak_check = false;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  ASSERT_TRUE(EnterTheFirstSubLevel(hands()));
  ASSERT_TRUE(wait_for(playfield, "playfield"));
  // The automatic play scores for a while.
  std::this_thread::sleep_for(seconds(8));
  ASSERT_NO_FATAL_FAILURE(EndBySignal(SIGTERM));
  // From the first start to a saved level, every file in the game's folders.
  const std::vector<std::string> files = ExpectFilesOnlyInTheGamesFolders(run->folder());
  EXPECT_TRUE(std::ranges::any_of(files, [](const std::string& path) {
    return path.starts_with("data_home/Tavrisk/") && path.find("/saves/autosave/") != std::string::npos;
  })) << "no autosave of the level";
  const auto saved = SavedGameSummary(run->folder(), "Tester");
  ASSERT_TRUE(saved.has_value()) << "no saved game of the player";
  EXPECT_EQ(saved->first, core::Stage(1, 1));

  // Played by hand now: the continued game waits on its pause screen.
  setup.debug_attributes.clear();
  setup.leak_check = true;
  ASSERT_TRUE(StartAgain());
  ASSERT_TRUE(ReachMainMenuAgain());
  ASSERT_TRUE(click_until(play_button, main_menu, small_dialog, "offer to continue"));
  click(continue_saved_game);
  ASSERT_TRUE(wait_for(covered, "continued game under its pause screen"));
  ASSERT_NO_FATAL_FAILURE(EndBySignal(SIGTERM));
  // Saved again from the continued game: the same stage and score.
  EXPECT_EQ(SavedGameSummary(run->folder(), "Tester"), saved);

  ASSERT_TRUE(StartAgain());
  ASSERT_TRUE(ReachMainMenuAgain());
  EndBySignal(SIGINT);
}

// The same program with its data packed into "main.pak" and no data folder,
// the window's icon read from there too.
TEST_F(OstrelRunTest, RunsFromPackedData) {
  setup.packed_data = true;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(fs::exists(run->folder() / "data"));
  ASSERT_TRUE(ReachMainMenu());
  ExpectTheGamesIcon("ostrel_window_icon");
  CloseAndCheckTheLog();
  ExpectThePlayersFilesAreTheirsAlone(run->folder());
}

// Full screen on screens of other shapes: the picture keeps its shape with
// black bars, clicks land through the scale, and back in a window the
// window has its size again. The window made for each mode has the icon.
class OstrelFullScreenTest : public OstrelRunTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::string screen() const override {
    return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + "x24";
  }
};

TEST_P(OstrelFullScreenTest, KeepsThePicturesShapeAndMapsClicks) {
  const auto [width, height] = GetParam();
  setup.full_screen = true;
  ASSERT_TRUE(Start(width, height));
  ASSERT_TRUE(ReachMainMenu());
  ExpectTheGamesIcon("ostrel_window_icon_full_screen");

  // The drawn picture fills exactly the 4:3 rectangle the scale gives; the
  // bars around it are black.
  const WindowPicture whole = driver->picture();
  ASSERT_EQ(whole.width, width);
  const Spot first = InWindow({0, 0});
  const Spot last = InWindow({799, 599});
  int left = width;
  int top = height;
  int right = -1;
  int bottom = -1;
  int lit_bar_pixels = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool on_picture = x >= first.x - 1 && x <= last.x + 1 && y >= first.y - 1 && y <= last.y + 1;
      if (whole.at(x, y) == 0) continue;
      if (!on_picture) ++lit_bar_pixels;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(lit_bar_pixels, 0);
  const int drawn_width = right - left + 1;
  const int drawn_height = bottom - top + 1;
  EXPECT_NEAR(drawn_width * 3, drawn_height * 4, 8) << drawn_width << "x" << drawn_height;
  EXPECT_NEAR(drawn_width, std::min(width, height * 4 / 3), 2);

  ASSERT_TRUE(click_until(play_button, main_menu, campaign_map, "campaign map"));

  // Alt+Enter: a window of the picture's size again.
  driver->key("Return", true);
  window_width = 800;
  window_height = 600;
  // The device is made again, its pictures with it.
  ASSERT_TRUE(driver->find_window("Ostrel", 800, 600, start_limit));
  ASSERT_TRUE(wait_for(campaign_map, "campaign map in the window"));
  ExpectTheGamesIcon("ostrel_window_icon_after_full_screen");
}

INSTANTIATE_TEST_SUITE_P(Screens, OstrelFullScreenTest, ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 1024}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& screen) {
                           return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

// A screen of a given size ("<width>x<height>x24").
class OstrelScreenTest : public OstrelRunTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string screen() const override { return GetParam(); }
  // On these screens a window or full screen lies at the top-left corner.
  // The window is looked for again while the program may still be making it
  // anew after a change of screen mode, when for a moment there is none.
  void ExpectAtTheScreensCorner() {
    int x = -1;
    int y = -1;
    ASSERT_TRUE(wait_for([&](const WindowPicture&) { return driver->origin(x, y); }, "the window's place"));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  // Keeps the window's picture beside the test, to look at.
  void KeepPicture(const std::string& what) {
    const fs::path path = fs::current_path() / ("ostrel_" + what + ".ppm");
    EXPECT_TRUE(wait_for([&](const WindowPicture& picture) { return picture.write_ppm(path); }, what.c_str()));
  }
};

// A screen smaller than the window: the game starts in full screen, its
// picture scaled to fit, though the player's setting asks for a window; and
// Alt+Enter makes no window that would run off the screen.
TEST_P(OstrelScreenTest, TooSmallForTheWindowStartsInFullScreen) {
  ASSERT_TRUE(Start(640, 480));
  EXPECT_TRUE(driver->full_screen());
  ASSERT_TRUE(ReachMainMenu());
  ExpectAtTheScreensCorner();
  KeepPicture("small_screen");
  driver->key("Return", true);
  std::this_thread::sleep_for(seconds(2));
  ASSERT_TRUE(driver->find_window("Ostrel", 640, 480, screen_limit));
  EXPECT_TRUE(driver->full_screen());
  ASSERT_TRUE(wait_for(main_menu, "main menu after Alt+Enter"));
  CloseAndCheckTheLog();
}

INSTANTIATE_TEST_SUITE_P(Small, OstrelScreenTest, ::testing::Values("640x480x24"));

// A screen the window just fits: back from full screen the window returns to
// the place it remembers, kept inside the screen, not pushed past its edges
// to keep a margin there is no room for.
class OstrelExactScreenTest : public OstrelScreenTest {};

TEST_P(OstrelExactScreenTest, TheWindowComesBackInsideTheScreen) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenu());
  EXPECT_FALSE(driver->full_screen());
  driver->key("Return", true);
  window_width = 800;
  window_height = 600;
  ASSERT_TRUE(driver->find_window("Ostrel", 800, 600, start_limit));
  ASSERT_TRUE(wait_for([this](const WindowPicture&) { return driver->full_screen(); }, "full screen"));
  driver->key("Return", true);
  // While the window is made again there is none, which is no window either.
  ASSERT_TRUE(wait_for(
      [this](const WindowPicture&) {
        int x = 0;
        int y = 0;
        return driver->origin(x, y) && !driver->full_screen();
      },
      "window"));
  ASSERT_TRUE(wait_for(main_menu, "main menu in the window"));
  ExpectAtTheScreensCorner();
  KeepPicture("exact_screen");
}

INSTANTIATE_TEST_SUITE_P(Exact, OstrelExactScreenTest, ::testing::Values("800x600x24"));

}  // namespace
}  // namespace nurax::test
