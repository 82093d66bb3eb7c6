// A test of the built program in its 800×600 window on an X server of the
// test's own: the program started (and started again in the same folder),
// what its window shows judged from a few places of the picture, and clicks
// and keys sent as a player sends them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/program/program_run.h"
#include "gui/program/x_window_driver.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"

namespace nurax::test {

// How often the program tests look again at a window or a process.
inline constexpr auto poll_gap = std::chrono::milliseconds(250);

// A screen covered by a dialog turns grey. The dialogs are dark blue panels
// in the middle of the window: small 420×220, normal 520×300, the player
// list 520×400, the statistics 560×500, the help 640×480.
bool covered(const WindowPicture& picture);
// Grey at the bottom corners only: a dialog may stand in a top one.
bool covered_below(const WindowPicture& picture);
bool name_dialog(const WindowPicture& picture);
bool normal_dialog(const WindowPicture& picture);
bool player_list(const WindowPicture& picture);
bool campaign_map(const WindowPicture& picture);
bool help(const WindowPicture& picture);
bool playfield(const WindowPicture& picture);
bool main_menu(const WindowPicture& picture);
// A place in the window (a button's centre, a cell), in window coordinates.
struct Spot {
  int x;
  int y;
};

// Its wooden wall and empty niches or medals; it shows no dialog.
bool trophy_room(const WindowPicture& picture);
// The same where the tooltip of the cell at `cell` may show: the niches of
// that cell's shelf, which it may cover, are not looked at.
bool trophy_room_under_tooltip(const WindowPicture& picture, Spot cell);
// The statistics and the help reach further out than the small dialogs.
bool large_dialog(const WindowPicture& picture);
bool small_dialog(const WindowPicture& picture);
// Where the dialog panels show: the smallest box holding every panel
// pixel, right and bottom inclusive; none when no panel shows.
struct PanelBox {
  int left;
  int top;
  int right;
  int bottom;
};
std::optional<PanelBox> panel_box(const WindowPicture& picture);
// The box the program draws in a window of its own when SDL's cannot show
// (as on the test's X server): a white text area holding dark text over a
// grey band of buttons, the focused one framed once the box takes answers.
bool message_box(const WindowPicture& picture);

// Waits, while the program runs, for a shown window of the title whose
// picture is the box, past the moment from which it takes keys and clicks,
// and gives it the keyboard. The game's own 800×600 window, which bears the
// game's name too, is never taken for it. `last` is the last picture looked
// at.
bool wait_for_box(XWindowDriver& driver, ProgramRun& run, const std::string& title,
                  std::chrono::steady_clock::duration limit, WindowPicture& last);

// What stands after a wait failed: the windows shown on the display, and
// how the program ended or that it still runs, with its output and log.
std::string what_stands(XWindowDriver& driver, ProgramRun& run);

// Waits for the box as wait_for_box does: empty when it showed, else the
// failure: the title, where the last picture looked at is kept (as
// `kept_as`) and what stands.
std::string box_missing(XWindowDriver& driver, ProgramRun& run, const std::string& title, const std::string& kept_as,
                        std::chrono::steady_clock::duration limit = std::chrono::minutes(5));

// Waits at most `limit` (which only bounds a hang) for the program to end,
// and expects it ended by itself with exit status `code`; a failure says
// how it ended.
void ExpectEndsWith(ProgramRun& run, int code, std::chrono::milliseconds limit);

// Keeps the picture as "<suite>_<test>_<what>.ppm" in the current folder;
// the path, or empty when it could not be written.
std::string keep(const WindowPicture& picture, const std::string& what);

// The box of a copy refused because another runs for the same user.
inline constexpr const char* already_running_title = "Ostrel is already running";

// Centres of buttons.
inline constexpr Spot play_button{400, 192};
inline constexpr Spot start_button{400, 491};
inline constexpr Spot trophy_room_button{400, 417};
inline constexpr Spot help_ok{400, 500};
// The buttons of a normal dialog, from the left.
inline constexpr Spot normal_dialog_left{243, 408};
inline constexpr Spot normal_dialog_right{557, 408};
inline constexpr Spot first_player{380, 190};
inline constexpr Spot player_list_ok{243, 458};
// The one button of the life-lost dialog.
inline constexpr Spot lose_life_continue{398, 369};
// OK of the confirmation a close request opens.
inline constexpr Spot confirm_close_ok{318, 369};

// What a picture shows (a screen, a dialog).
using Shows = std::function<bool(const WindowPicture&)>;

// Looks at the picture every poll_gap, at least once, while the program
// runs, until it shows or the limit passes; `last` is the last picture.
bool PollPicture(const std::function<WindowPicture()>& picture, ProgramRun& run, const Shows& shows,
                 std::chrono::steady_clock::duration limit, WindowPicture& last);

// How a fixture clicks a spot of the game's picture and waits for a screen
// (false, with a failure, when it does not come); `look` waits the same way
// for at most the limit and without a failure (a limit of 0 looks once).
struct ScreenHands {
  std::function<void(Spot)> click;
  std::function<bool(const Shows&, const std::string&)> wait_for;
  std::function<bool(const Shows&, std::chrono::steady_clock::duration)> look = {};
};
// A click on a screen that may still be fading in is lost: the spot is
// clicked again while the screen it was meant for still shows, until the
// screen it leads to shows (false, with a failure, when it does not come).
bool ClickUntil(const ScreenHands& hands, Spot spot, const Shows& from, const Shows& to, const std::string& what);
// A player's steps from the main menu into the first sub-level: Play, the
// campaign map's start and OK on the help shown before the first game, each
// clicked until its screen has gone. What follows the help is the caller's
// to wait for.
bool EnterTheFirstSubLevel(const ScreenHands& hands);

// Points `setup` at the built program, its data and the configuration, shown
// on `server`; the reason to skip the test when they are not built, else empty.
std::string use_built_program(ProgramSetup& setup, const PrivateXServer& server);

class ProgramWindowTest : public ::testing::Test {
 protected:
  // Only bounds a hang: under the sanitizers on a loaded machine the first
  // screen after a start takes minutes.
  static constexpr auto screen_limit = std::chrono::minutes(5);

  // Skips without the built program and its data; the program plays by
  // itself ("debug/@auto_testing").
  void SetUp() override;

  // The program started, its window found and given the keyboard.
  bool Start();
  // The same from a folder of its own (which must not exist).
  bool StartIn(const std::filesystem::path& folder);
  // Once it has ended: started again in the same folder.
  bool StartAgain();
  // Polls the window's picture until the condition holds; on a timeout the
  // last picture is kept beside the test for a look.
  bool wait_for(const std::function<bool(const WindowPicture&)>& shows, const std::string& what,
                std::chrono::steady_clock::duration limit = screen_limit);
  // A wait's failure: what did not show, where its last picture is kept,
  // and what stands (what_stands).
  std::string not_shown(const std::string& what, const WindowPicture& last);
  // The same without a failure: whether the picture showed it within the
  // limit (a limit of 0 looks once).
  bool shown_within(const Shows& shows, std::chrono::steady_clock::duration limit);
  void click(Spot spot);
  // ClickUntil through this fixture's hands.
  bool click_until(Spot spot, const Shows& from, const Shows& to, const std::string& what);
  // The logo and the loading end in the main menu, which asks a first
  // start for a player's name.
  bool ReachMainMenuAsANewPlayer();
  // Then the player "Tester" through the menus into the first sub-level.
  bool PlayTheFirstSubLevelAsANewPlayer();
  // From the main menu: the first sub-level started, played automatically
  // for a while and left through the break menu's exit, which writes the
  // autosave and goes back to the main menu.
  bool PlayAndLeaveALevel();
  // From the players' list to the main menu of the first player.
  bool ChooseTheFirstPlayer();
  // Play on the main menu: the offer to continue, as it shows.
  std::optional<WindowPicture> OfferToContinue();
  ScreenHands hands();
  // As a desktop session ends a program (SIGTERM): it saves, logs why it
  // ends, and ends by itself with status 0 (its leak check run and clean).
  void EndBySignal();
  // Starts the game (again, where `again`: as the same player's next start),
  // answers the one "Game not locked" box, plays on as a new player without
  // saving and ends: the box holds `text`, and nothing else was told in a
  // box (a told copy's lines go to stderr).
  void PlaysOnAfterOneBoxTelling(const std::string& text, bool again = false);
  // The same user's copy from another session (no runtime folder of its
  // own), beside the running one.
  ProgramSetup FromAnotherSession() const;
  // That copy's box, which must take `key` by itself (nothing hands the
  // keyboard around, as without a window manager), and its end.
  void AnswerTheRefusedCopy(ProgramRun& copy, const std::string& key, const std::string& kept_as);
  // A refused copy ends with status 1; the limit only bounds a hang.
  void ExpectEndedAsRefused(ProgramRun& copy, std::chrono::milliseconds limit = std::chrono::minutes(2));

  std::unique_ptr<PrivateXServer> server;
  ProgramSetup setup;
  TempDir temp;
  std::unique_ptr<ProgramRun> run;
  std::unique_ptr<XWindowDriver> driver;

 private:
  bool FindWindow();
};

}  // namespace nurax::test
