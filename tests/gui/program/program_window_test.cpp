#include "gui/program/program_window_test.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "lark/path_manager.h"
#include "platform/window/pixel_window.h"
#include "platform/window/x_server_time.h"

namespace nurax::test {

namespace fs = std::filesystem;

namespace {

int red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
bool grey(std::uint32_t p) {
  return std::max({red(p), green(p), blue(p)}) - std::min({red(p), green(p), blue(p)}) < 10;
}
bool panel(std::uint32_t p) { return blue(p) > red(p) + 20 && blue(p) > green(p) + 10; }
bool grassy(std::uint32_t p) { return green(p) > red(p) + 30 && green(p) > blue(p) + 30; }
bool sandy(std::uint32_t p) { return red(p) > blue(p) + 60; }

}  // namespace

bool covered(const WindowPicture& picture) {
  return grey(picture.at(5, 5)) && grey(picture.at(795, 5)) && grey(picture.at(5, 595));
}
bool covered_below(const WindowPicture& picture) { return grey(picture.at(5, 595)) && grey(picture.at(795, 595)); }
bool name_dialog(const WindowPicture& picture) { return covered(picture) && panel(picture.at(220, 330)); }
// (160, 300) lies left of a small dialog; (160, 120) above a normal one.
bool normal_dialog(const WindowPicture& picture) {
  return covered(picture) && panel(picture.at(160, 300)) && !panel(picture.at(160, 120));
}
// (130, 300) lies left of the list and inside the statistics and the help.
bool player_list(const WindowPicture& picture) {
  return covered(picture) && panel(picture.at(160, 120)) && !panel(picture.at(130, 300));
}
bool campaign_map(const WindowPicture& picture) {
  return !covered(picture) && grassy(picture.at(400, 491)) && sandy(picture.at(400, 8));
}
bool help(const WindowPicture& picture) { return covered(picture) && panel(picture.at(110, 500)); }
// The green bar along the top of the field. The texts and sparks of play
// float over it here and there, and its icons stand at fixed places: most of
// the bar stays green.
bool playfield(const WindowPicture& picture) {
  int green_spots = 0;
  int spots = 0;
  for (int x = 20; x < 720; x += 40, ++spots) green_spots += grassy(picture.at(x, 8)) ? 1 : 0;
  return !covered(picture) && 3 * green_spots >= 2 * spots;
}
// The main menu's dark panel between its first buttons; the loading screen
// before it shows the title and hills there.
bool main_menu(const WindowPicture& picture) {
  const auto dark = [](std::uint32_t p) { return std::max({red(p), green(p), blue(p)}) < 80; };
  return !covered(picture) && dark(picture.at(400, 220)) && dark(picture.at(400, 276));
}
// The wooden wall around the shelves, and the niches of the corner shelves
// left of where their medals stand (a disc under a ribbon, narrower than
// the niche, its count at its right), so that earned medals change nothing.
namespace {

bool trophy_room_beside(const WindowPicture& picture, std::optional<Spot> hidden) {
  const auto wood = [](std::uint32_t p) { return red(p) < 160 && red(p) > green(p) + 20 && green(p) > blue(p) + 10; };
  const auto niche = [](std::uint32_t p) { return red(p) < 75 && red(p) > blue(p) + 12; };
  // Beside the shelves, between two of them across and between two rows.
  for (const auto& [x, y] : {std::pair{30, 300}, {770, 300}, {396, 300}, {220, 150}}) {
    if (!wood(picture.at(x, y))) return false;
  }
  // Six rows of four shelves, 176 pixels apart across and 72 down; three
  // niches a shelf, 48 apart.
  for (const int row : {0, 5}) {
    for (const int shelf : {0, 3}) {
      const int shelf_x = 65 + shelf * 176;
      const int niche_y = 112 + row * 72;
      // The shelf's middle niche is 48 right of its first.
      if (hidden && std::abs(hidden->x - (shelf_x + 48)) < 88 && std::abs(hidden->y - niche_y) < 36) continue;
      for (int niche_x = shelf_x; niche_x < shelf_x + 3 * 48; niche_x += 48) {
        if (!niche(picture.at(niche_x, niche_y))) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool trophy_room(const WindowPicture& picture) { return trophy_room_beside(picture, std::nullopt); }
bool trophy_room_under_tooltip(const WindowPicture& picture, Spot cell) { return trophy_room_beside(picture, cell); }
bool large_dialog(const WindowPicture& picture) { return covered(picture) && panel(picture.at(150, 500)); }
bool small_dialog(const WindowPicture& picture) { return covered(picture) && !panel(picture.at(150, 500)); }
std::optional<PanelBox> panel_box(const WindowPicture& picture) {
  std::optional<PanelBox> box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!panel(picture.at(x, y))) continue;
      if (!box) box = PanelBox{x, y, x, y};
      box->left = std::min(box->left, x);
      box->top = std::min(box->top, y);
      box->right = std::max(box->right, x);
      box->bottom = std::max(box->bottom, y);
    }
  }
  return box;
}
bool message_box(const WindowPicture& picture) {
  // The band of buttons, 45 pixels high, holds no text.
  constexpr int band_height = 50;
  if (picture.width < 240 || picture.height <= band_height) return false;
  int dark = 0;
  for (int y = 0; y < picture.height - band_height; ++y) {
    for (int x = 0; x < picture.width; ++x) dark += blue(picture.at(x, y)) < 0x60 ? 1 : 0;
  }
  // The focused button's frame shows once keys and clicks answer the box.
  bool focus_frame = false;
  for (int y = picture.height - band_height; y < picture.height && !focus_frame; ++y) {
    for (int x = 0; x < picture.width && !focus_frame; ++x) focus_frame = picture.at(x, y) == 0x0078D7u;
  }
  return picture.at(2, 2) == 0xFFFFFFu && picture.at(2, picture.height - 2) == 0xF0F0F0u && dark > 300 && focus_frame;
}

bool wait_for_box(XWindowDriver& driver, ProgramRun& run, const std::string& title,
                  std::chrono::steady_clock::duration limit, WindowPicture& last) {
  using nurax::platform::PixelWindow;
  // The box counts keys and clicks from the first moment after it read the
  // X server's clock, which it does as it shows, touching a property of its
  // window: from the moment the property is seen here, that moment has
  // passed by the X server's clock too, with room for its coarser reading.
  // Its picture alone does not tell: until the box draws itself, its window
  // shows what was on the screen there, as a box answered just before.
  constexpr auto first_moment = std::chrono::milliseconds(PixelWindow::first_moment_ms + 50);
  // The window seen to have read the clock (a box of the same title before
  // it may still show at the first look), and when.
  std::optional<std::pair<unsigned long, std::chrono::steady_clock::time_point>> clock_read;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline && run.running()) {
    // Its first picture comes a moment after the window.
    if (driver.find_window(title, 0, 0, poll_gap)) {
      const auto now = std::chrono::steady_clock::now();
      if (clock_read && clock_read->first != driver.found_window()) clock_read.reset();
      if (!clock_read && driver.has_property(nurax::platform::server_time_property)) {
        clock_read.emplace(driver.found_window(), now);
      }
      last = driver.picture();
      const bool game_window = last.width == 800 && last.height == 600;
      if (!game_window && message_box(last) && clock_read && now - clock_read->second >= first_moment) return true;
    }
    std::this_thread::sleep_for(poll_gap);
  }
  return false;
}

std::string box_missing(XWindowDriver& driver, ProgramRun& run, const std::string& title, const std::string& kept_as,
                        std::chrono::steady_clock::duration limit) {
  WindowPicture picture;
  if (wait_for_box(driver, run, title, limit, picture)) return {};
  std::string text = "no box \"" + title + "\"";
  const std::string kept = keep(picture, kept_as);
  if (!kept.empty()) text += "; the last picture is " + kept;
  return text + "\n" + what_stands(driver, run);
}

std::string what_stands(XWindowDriver& driver, ProgramRun& run) {
  // A box of the game's that nobody answered stands beside its window.
  return "--- the windows shown ---\n" + driver.describe_windows() + run.how_it_ended();
}

void ExpectEndsWith(ProgramRun& run, int code, std::chrono::milliseconds limit) {
  const std::optional<int> status = run.wait_exit(limit);
  ASSERT_TRUE(status.has_value()) << "it did not end within " << limit.count() << " ms\n" << run.how_it_ended();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << "not status " << code << "\n"
                                                                  << run.how_it_ended();
}

std::string keep(const WindowPicture& picture, const std::string& what) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_" + what + ".ppm";
  // Parameterised tests name themselves "Prefix/Suite.Test/param": one file name, not a path.
  std::replace(name.begin(), name.end(), '/', '_');
  const fs::path path = fs::current_path() / name;
  return !picture.empty() && picture.write_ppm(path) ? path.string() : std::string();
}

bool PollPicture(const std::function<WindowPicture()>& picture, ProgramRun& run, const Shows& shows,
                 std::chrono::steady_clock::duration limit, WindowPicture& last) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (bool first = true; (first || std::chrono::steady_clock::now() < deadline) && run.running(); first = false) {
    last = picture();
    if (!last.empty() && shows(last)) return true;
    if (limit > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(poll_gap);
  }
  return false;
}

namespace {

enum class Clicked { reached, left, stayed };

// Clicks the spot until `to` shows, again while `from` still shows: how it
// ended (`left`: `from` went, and `to` did not come within a try).
Clicked ClickWhileShown(const ScreenHands& hands, Spot spot, const Shows& from, const Shows& to) {
  constexpr int tries = 4;
  constexpr auto try_limit = std::chrono::seconds(20);
  for (int attempt = 0; attempt < tries; ++attempt) {
    hands.click(spot);
    if (hands.look(to, try_limit)) return Clicked::reached;
    if (!hands.look(from, std::chrono::steady_clock::duration::zero())) return Clicked::left;
  }
  return Clicked::stayed;
}

}  // namespace

bool ClickUntil(const ScreenHands& hands, Spot spot, const Shows& from, const Shows& to, const std::string& what) {
  // Hands without a look click once.
  if (!hands.look) {
    hands.click(spot);
    return hands.wait_for(to, what);
  }
  // Left by another way (or slowly on its way out): waited for, not clicked again.
  return ClickWhileShown(hands, spot, from, to) == Clicked::reached || hands.wait_for(to, what);
}

bool EnterTheFirstSubLevel(const ScreenHands& hands) {
  if (!hands.wait_for(main_menu, "main menu")) return false;
  if (!ClickUntil(hands, play_button, main_menu, campaign_map, "campaign map")) return false;
  if (!ClickUntil(hands, start_button, campaign_map, help, "help")) return false;
  if (!hands.look) {
    hands.click(help_ok);
    return true;
  }
  // What follows is the caller's to wait for: even no picture, when an error
  // box has taken the game window's place.
  const Shows closed = [](const WindowPicture& p) { return !help(p); };
  return ClickWhileShown(hands, help_ok, help, closed) != Clicked::stayed || hands.wait_for(closed, "the help closed");
}

std::string use_built_program(ProgramSetup& setup, const PrivateXServer& server) {
  const fs::path built = lark::PathManager::process_path();
  setup.program = built / "ostrel";
  setup.data = built / "data";
  setup.config = source_dir() / "config";
  setup.display = server.display_name();
  if (!fs::exists(setup.program) || !fs::exists(setup.data / "resources.xml")) {
    return "build the targets ostrel and game_data first";
  }
  return {};
}

void ProgramWindowTest::SetUp() {
  server = std::make_unique<PrivateXServer>();
  const std::string missing = use_built_program(setup, *server);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_FALSE(server->display_name().empty()) << "Xvfb did not start";
  setup.debug_attributes = "auto_testing=\"1\"";
}

bool ProgramWindowTest::Start() { return StartIn(temp.path() / "run"); }

bool ProgramWindowTest::StartIn(const fs::path& folder) {
  run = std::make_unique<ProgramRun>(folder, setup);
  EXPECT_EQ(run->failure(), "");
  return run->failure().empty() && FindWindow();
}

bool ProgramWindowTest::StartAgain() {
  EXPECT_TRUE(run->start_again(setup)) << run->failure();
  return run->failure().empty() && FindWindow();
}

bool ProgramWindowTest::FindWindow() {
  driver = std::make_unique<XWindowDriver>(setup.display);
  EXPECT_TRUE(driver->connected()) << "no XTest on " << setup.display;
  const bool found = driver->connected() && driver->find_window("Ostrel", 800, 600, screen_limit);
  EXPECT_TRUE(found) << "no game window; " << run->how_it_ended();
  driver->park_pointer();
  return found;
}

bool ProgramWindowTest::shown_within(const Shows& shows, std::chrono::steady_clock::duration limit) {
  WindowPicture picture;
  return PollPicture([this] { return driver->picture(); }, *run, shows, limit, picture);
}

bool ProgramWindowTest::wait_for(const std::function<bool(const WindowPicture&)>& shows, const std::string& what,
                                 std::chrono::steady_clock::duration limit) {
  WindowPicture picture;
  if (PollPicture([this] { return driver->picture(); }, *run, shows, limit, picture)) return true;
  ADD_FAILURE() << not_shown(what, picture);
  return false;
}

std::string ProgramWindowTest::not_shown(const std::string& what, const WindowPicture& last) {
  std::string text = "no " + what + " on the screen";
  const std::string kept = keep(last, "last");
  if (!kept.empty()) text += "; the last picture is " + kept;
  return text + "\n" + (driver ? what_stands(*driver, *run) : run->how_it_ended());
}

void ProgramWindowTest::click(Spot spot) {
  driver->click(spot.x, spot.y);
  driver->park_pointer();
}

bool ProgramWindowTest::ReachMainMenuAsANewPlayer() {
  if (!wait_for(name_dialog, "new-player dialog")) return false;
  driver->type("Tester");
  driver->key("Return");
  return wait_for(main_menu, "main menu");
}

bool ProgramWindowTest::PlayTheFirstSubLevelAsANewPlayer() {
  return ReachMainMenuAsANewPlayer() && EnterTheFirstSubLevel(hands()) && wait_for(playfield, "playfield");
}

bool ProgramWindowTest::PlayAndLeaveALevel() {
  if (!EnterTheFirstSubLevel(hands()) || !wait_for(playfield, "playfield")) return false;
  std::this_thread::sleep_for(std::chrono::seconds(5));
  driver->key("Escape");
  if (!wait_for(normal_dialog, "break menu")) return false;
  return click_until(normal_dialog_right, normal_dialog, main_menu, "main menu after leaving the level");
}

bool ProgramWindowTest::ChooseTheFirstPlayer() {
  // The player and OK, both again when the list still shows.
  ScreenHands choose = hands();
  choose.click = [this](Spot ok) {
    click(first_player);
    click(ok);
  };
  return ClickUntil(choose, player_list_ok, player_list, main_menu, "main menu of the chosen player");
}

std::optional<WindowPicture> ProgramWindowTest::OfferToContinue() {
  if (!click_until(play_button, main_menu, normal_dialog, "offer to continue")) return std::nullopt;
  return driver->picture();
}

ProgramSetup ProgramWindowTest::FromAnotherSession() const {
  ProgramSetup second = setup;
  second.user_folders = run->folder() / "user";
  second.runtime_folder = false;
  return second;
}

void ProgramWindowTest::AnswerTheRefusedCopy(ProgramRun& copy, const std::string& key, const std::string& kept_as) {
  XWindowDriver box(setup.display);
  box.leave_focus();
  ASSERT_EQ(box_missing(box, copy, already_running_title, kept_as), "");
  box.key(key);
  ExpectEndedAsRefused(copy);
}

void ProgramWindowTest::ExpectEndedAsRefused(ProgramRun& copy, std::chrono::milliseconds limit) {
  ExpectEndsWith(copy, 1, limit);
}

void ProgramWindowTest::EndBySignal() {
  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  // Status 0 only where the leak check ran and found nothing.
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 0, screen_limit));
  // A copy told at start writes its log lines to stderr.
  const std::string logged = read_file(run->log_path()) + run->output();
  EXPECT_NE(logged.find("Ending on signal 15 (SIGTERM) without asking"), std::string::npos) << run->how_it_ended();
}

void ProgramWindowTest::PlaysOnAfterOneBoxTelling(const std::string& text, bool again) {
  ASSERT_TRUE(again ? StartAgain() : Start());
  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, "Game not locked", "not_locked"), "");
  box.key("Return");
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  EndBySignal();

  const std::string output = run->output();
  const std::size_t told = output.find("told in the box \"Game not locked\": ");
  ASSERT_NE(told, std::string::npos) << output;
  EXPECT_NE(output.find(text, told), std::string::npos) << output;
  EXPECT_EQ(output.find("told in the box"), told) << output;
  EXPECT_EQ(output.find("told in the box", told + 1), std::string::npos) << output;
}

ScreenHands ProgramWindowTest::hands() {
  return {[this](Spot spot) { click(spot); },
          [this](const Shows& shows, const std::string& what) { return wait_for(shows, what); },
          [this](const Shows& shows, std::chrono::steady_clock::duration limit) { return shown_within(shows, limit); }};
}

bool ProgramWindowTest::click_until(Spot spot, const Shows& from, const Shows& to, const std::string& what) {
  return ClickUntil(hands(), spot, from, to, what);
}

}  // namespace nurax::test
