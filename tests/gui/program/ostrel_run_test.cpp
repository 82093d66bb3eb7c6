// The built program on its sample data, driven like a player drives it on a
// display of the test's own: a new player, the main menu, the campaign map,
// the help, the first sub-level played automatically to its statistics, and
// the window closed; the program ends cleanly with no error in its log, and
// its files are in the game's own folders only. It runs from its packed data
// as well.
#include <gtest/gtest.h>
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

#include "gui/program/private_x_server.h"
#include "gui/program/program_run.h"
#include "gui/program/x_window_driver.h"
#include "lark/path_manager.h"
#include "testkit/temp_dir.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The automatic play of the first sub-level takes about two minutes of game
// time; a loaded machine slows the game's clock when frames fall behind.
constexpr auto play_limit = std::chrono::minutes(15);
constexpr auto screen_limit = seconds(90);
constexpr auto poll_gap = milliseconds(250);

int red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
bool grey(std::uint32_t p) {
  return std::max({red(p), green(p), blue(p)}) - std::min({red(p), green(p), blue(p)}) < 10;
}
// The dialog panels are dark blue.
bool panel(std::uint32_t p) { return blue(p) > red(p) + 20 && blue(p) > green(p) + 10; }
bool grassy(std::uint32_t p) { return green(p) > red(p) + 30 && green(p) > blue(p) + 30; }
bool sandy(std::uint32_t p) { return red(p) > blue(p) + 60; }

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

// What the window shows, judged from a few places of the 800×600 picture.
// A screen covered by a dialog turns grey; the small dialogs (420×220) sit
// in the middle, the statistics (560×500) and the help (640×480) reach
// further out.
bool covered(const WindowPicture& picture) {
  return grey(picture.at(5, 5)) && grey(picture.at(795, 5)) && grey(picture.at(5, 595));
}
bool name_dialog(const WindowPicture& picture) { return covered(picture) && panel(picture.at(220, 330)); }
bool campaign_map(const WindowPicture& picture) {
  return !covered(picture) && grassy(picture.at(400, 491)) && sandy(picture.at(400, 8));
}
bool help(const WindowPicture& picture) { return covered(picture) && panel(picture.at(110, 500)); }
bool playfield(const WindowPicture& picture) { return !covered(picture) && grassy(picture.at(400, 8)); }
bool large_dialog(const WindowPicture& picture) { return covered(picture) && panel(picture.at(150, 500)); }
bool small_dialog(const WindowPicture& picture) { return covered(picture) && !panel(picture.at(150, 500)); }

// Centres of buttons, in window coordinates.
struct Spot {
  int x;
  int y;
};
constexpr Spot play_button{400, 192};
constexpr Spot start_button{400, 491};
constexpr Spot help_ok{400, 500};
constexpr Spot stats_ok{398, 515};
constexpr Spot lose_life_continue{398, 369};
constexpr Spot mission_failed_restart{318, 369};
constexpr Spot confirm_close_ok{318, 369};

// Every file the run left in the per-user folders lies in the game's own
// folders; the installation holds only what the test put there, the log
// and the output.
void ExpectFilesOnlyInTheGamesFolders(const fs::path& run_folder) {
  const fs::path user = run_folder / "user";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(user)) {
    if (entry.is_directory()) continue;
    const std::string path = entry.path().lexically_relative(user).generic_string();
    ++files;
    // The instance lock and its socket belong in the runtime folder; Mesa keeps
    // its own shader cache, which is the driver's, not the game's.
    const bool own = path.rfind("data_home/Tavrisk/", 0) == 0 || path.rfind("config_home/Tavrisk/", 0) == 0 ||
                     path.rfind("state_home/Tavrisk/", 0) == 0 || path.rfind("runtime/", 0) == 0 ||
                     path.rfind("cache_home/mesa_shader_cache/", 0) == 0;
    EXPECT_TRUE(own) << path;
  }
  EXPECT_GT(files, 0);
  for (const auto& entry : fs::recursive_directory_iterator(run_folder)) {
    const std::string path = entry.path().lexically_relative(run_folder).generic_string();
    if (path == "user" || path.rfind("user/", 0) == 0) continue;
    const bool placed = path == "ostrel" || path == "ostrel.log.ini" || path == "ostrel.log" || path == "output.txt" ||
                        path == "data" || path == "main.pak" || path == "config" || path == "config/Rokul.cfg.xml" ||
                        path == "config/Rokul_user.cfg.xml";
    EXPECT_TRUE(placed) << "written into the installation: " << path;
  }
}

class OstrelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>(screen());
    const fs::path built = lark::PathManager::process_path();
    setup.program = built / "ostrel";
    setup.data = built / "data";
    setup.config = source_dir() / "config";
    if (!fs::exists(setup.program) || !fs::exists(setup.data / "resources.xml")) {
      GTEST_SKIP() << "build the targets ostrel and game_data first";
    }
    ASSERT_FALSE(server->display_name().empty()) << "Xvfb did not start";
    setup.display = server->display_name();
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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    WindowPicture picture;
    while (std::chrono::steady_clock::now() < deadline && run->running()) {
      picture = GamePicture();
      if (!picture.empty() && shows(picture)) return true;
      std::this_thread::sleep_for(poll_gap);
    }
    keep(picture, what);
    return false;
  }
  void keep(const WindowPicture& picture, const std::string& what) {
    const fs::path path = fs::current_path() / "ostrel_run_last_picture.ppm";
    std::string where;
    if (!picture.empty() && picture.write_ppm(path)) where = "; the last picture is " + path.string();
    if (!run->running()) where += "; the program ended:\n" + run->output();
    ADD_FAILURE() << "no " << what << " on the screen" << where;
  }
  void click(Spot spot) {
    const Spot at = InWindow(spot);
    driver->click(at.x, at.y);
    driver->park_pointer();
  }

  // The program started; its window found and given the keyboard.
  bool Start(int width = 800, int height = 600) {
    window_width = width;
    window_height = height;
    run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
    EXPECT_EQ(run->failure(), "");
    if (!run->failure().empty()) return false;
    return FindWindow();
  }

  bool FindWindow() {
    driver = std::make_unique<XWindowDriver>(setup.display);
    EXPECT_TRUE(driver->connected()) << "no XTest on " << setup.display;
    const bool found = driver->connected() && driver->find_window("Ostrel", window_width, window_height, screen_limit);
    EXPECT_TRUE(found) << run->output();
    driver->park_pointer();
    return found;
  }
  // The logo and the loading end in the main menu, which asks for a name.
  bool ReachMainMenu() {
    if (!wait_for(name_dialog, "new-player dialog")) return false;
    driver->type("Tester");
    driver->key("Return");
    return wait_for([](const WindowPicture& p) { return !covered(p); }, "main menu");
  }
  // Closing the window asks first; OK ends the program, cleanly, with no
  // error in its log although every channel was open.
  void CloseAndCheckTheLog() {
    driver->request_close();
    ASSERT_TRUE(wait_for(small_dialog, "close confirmation"));
    click(confirm_close_ok);
    const std::optional<int> status = run->wait_exit(screen_limit);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << run->output();
    const std::string log = run->log();
    EXPECT_NE(log.find("[LarkWrapper.PathManager]"), std::string::npos) << "the log was not written";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) EXPECT_FALSE(error_line(line)) << line;
    EXPECT_FALSE(fs::exists(run->folder() / "ostrel.dmp"));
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
  click(play_button);
  ASSERT_TRUE(wait_for(campaign_map, "campaign map"));
  click(start_button);
  ASSERT_TRUE(wait_for(help, "help"));
  click(help_ok);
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
  click(stats_ok);
  ASSERT_TRUE(wait_for([](const WindowPicture& p) { return !covered(p); }, "screen after the statistics"));
  CloseAndCheckTheLog();
  ExpectFilesOnlyInTheGamesFolders(run->folder());
}

TEST_F(OstrelRunTest, RunsFromPackedData) {
  setup.packed_data = true;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(fs::exists(run->folder() / "data"));
  ASSERT_TRUE(ReachMainMenu());
  CloseAndCheckTheLog();
}

}  // namespace
}  // namespace nurax::test
