// The built program started a second time for the same user and saves from
// another session, whose runtime folder differs (here: none at all): the
// first copy plays on, the second says in a box that the game runs and ends
// without touching the first one's saves. A screen saver started beside the
// playing copy goes on, and leaves that copy's saves alone too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "testkit/private_x_server.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* running_box_title = "Ostrel is already running";
// A copy that did not start ends as a refused start does.
constexpr int second_copy_status = 1;
constexpr auto second_copy_exit_limit = std::chrono::seconds(30);

// Every file below the folder with its bytes, but for the logs, which grow
// while the game runs.
std::map<fs::path, std::string> files_below(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() != ".log") {
      files[fs::relative(entry.path(), folder)] = read_file(entry.path());
    }
  }
  return files;
}

class OstrelSecondCopyTest : public ProgramWindowTest {};

TEST_F(OstrelSecondCopyTest, ACopyFromAnotherSessionSaysTheGameRunsAndLeavesTheSavesAlone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  const fs::path data_home = run->folder() / "user/data_home";
  const std::map<fs::path, std::string> saves = files_below(data_home);
  ASSERT_TRUE(std::any_of(saves.begin(), saves.end(), [](const auto& file) {
    return file.first.filename() == "profiles.dat";
  })) << "the new player was not saved";

  ProgramSetup second = setup;
  second.user_folders = run->folder() / "user";
  second.runtime_folder = false;
  ProgramRun other(temp.path() / "second", second);
  ASSERT_EQ(other.failure(), "");
  // Nothing hands the keyboard around, as on a display without a window
  // manager: the box takes it by itself.
  XWindowDriver box(setup.display);
  box.leave_focus();
  WindowPicture picture;
  const bool shown = wait_for_box(box, other, running_box_title, screen_limit, picture);
  const std::string kept = keep(picture, "box");
  ASSERT_TRUE(shown) << "no box \"" << running_box_title << "\"; the last picture is " << kept << "\n"
                     << other.output();
  box.key("Return");
  const std::optional<int> status = other.wait_exit(second_copy_exit_limit);
  ASSERT_TRUE(status.has_value()) << "the second copy did not end\n" << other.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == second_copy_status) << "status " << *status;
  // Said on stderr: the log file is the running copy's.
  EXPECT_NE(other.output().find("is already running for this user"), std::string::npos) << other.output();

  // The first copy's window is still there, in the menu, and its saves are
  // as it left them.
  EXPECT_TRUE(run->running());
  EXPECT_TRUE(wait_for(main_menu, "main menu of the first copy"));
  EXPECT_EQ(files_below(data_home), saves);

  // The box gave the keyboard back to the window that had it: Escape
  // leaves the trophy room.
  EXPECT_TRUE(driver->has_focus());
  click(trophy_room_button);
  ASSERT_TRUE(wait_for(trophy_room, "trophy room"));
  driver->key("Escape");
  EXPECT_TRUE(wait_for(main_menu, "main menu after Escape in the trophy room"));
}

// The screen saver reads the saves as they are before the player plays on;
// ended last, it used to write them back over the playing copy's progress.
TEST_F(OstrelSecondCopyTest, AScreenSaverBesideAPlayingCopyLeavesItsProgressAlone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());

  // On a display of its own: the pointer moved for the playing copy would
  // end a screen saver at once.
  const PrivateXServer saver_display;
  ASSERT_FALSE(saver_display.display_name().empty());
  ProgramSetup saver = setup;
  saver.install = run->folder();
  saver.user_folders = run->folder() / "user";
  saver.display = saver_display.display_name();
  saver.arguments = {"-screensaver"};
  ProgramRun screen_saver(temp.path() / "saver", saver);
  ASSERT_EQ(screen_saver.failure(), "");
  XWindowDriver saver_window(saver.display);
  ASSERT_TRUE(saver_window.find_window("Ostrel", 800, 600, screen_limit)) << screen_saver.output();
  WindowPicture last;
  // It shows the players' list, or the main menu of the last player.
  const Shows started = [](const WindowPicture& picture) { return player_list(picture) || main_menu(picture); };
  ASSERT_TRUE(PollPicture([&] { return saver_window.picture(); }, screen_saver, started, screen_limit, last))
      << "the screen saver shows no menu: " << keep(last, "screen_saver") << "\n"
      << screen_saver.output();

  ASSERT_TRUE(PlayAndLeaveALevel());
  EndBySignal();
  ASSERT_EQ(::kill(screen_saver.pid(), SIGTERM), 0);
  const std::optional<int> status = screen_saver.wait_exit(screen_limit);
  ASSERT_TRUE(status.has_value()) << "the screen saver did not end\n" << screen_saver.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;

  // The playing copy, ended cleanly, kept its player for the next start;
  // the player's progress is offered.
  ASSERT_TRUE(StartAgain());
  ASSERT_TRUE(wait_for(started, "players' list or main menu"));
  if (player_list(driver->picture())) {
    ADD_FAILURE() << "the players' list shows: the playing copy's last player was not kept";
    ASSERT_TRUE(ChooseTheFirstPlayer());
  }
  EXPECT_TRUE(OfferToContinue()) << "the level left in the playing copy is not offered";
}

}  // namespace
}  // namespace nurax::test
