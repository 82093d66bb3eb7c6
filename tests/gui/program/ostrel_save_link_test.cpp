// The built program whose data root the player names through a link of
// their own outside the home, to a folder of theirs: the game saves there
// and takes its lock there as in the folder itself, and tells nothing. One
// whose data root cannot be reached through its links is told once, and so
// is one whose saves' folder, inside the game's folder, cannot be reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

class OstrelSaveLinkTest : public ProgramWindowTest {};

TEST_F(OstrelSaveLinkTest, ADataRootThroughThePlayersLinkOutsideTheHomeIsSavedAndLocked) {
  // "user/elsewhere/link" leads to the run's own data folder, "user/data_home"
  // (0755, the player's); the home is "user/home".
  const fs::path user = temp.path() / "run/user";
  const fs::path link = user / "elsewhere/link";
  setup.environment.emplace_back("XDG_DATA_HOME", (link / "data").string());
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(link.parent_path());
    fs::permissions(user / "data_home", fs::perms(0755));
    fs::create_directory_symlink(user / "data_home", link);
  };
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());

  // The player made is in the players' file behind the link.
  const std::optional<fs::path> players = PlayersFile(run->folder());
  ASSERT_TRUE(players) << "no players' file behind the link\n" << run->output();
  EXPECT_EQ(players->string().rfind((user / "data_home/data/Tavrisk/Ostrel/").string(), 0), 0u) << *players;
  EXPECT_TRUE(HasPlayer(run->folder(), "Tester"));

  // The lock is taken: the same user's start from another session is
  // refused.
  ProgramSetup second = FromAnotherSession();
  second.before_start = nullptr;
  ProgramRun other(temp.path() / "second", second);
  ASSERT_EQ(other.failure(), "");
  ASSERT_NO_FATAL_FAILURE(AnswerTheRefusedCopy(other, "Return", "box"));

  EXPECT_TRUE(run->running());
  EndBySignal();
  // No box: nothing was told of the folders or the saves.
  const std::string log = run->log();
  EXPECT_EQ(log.find("told in the box"), std::string::npos) << log;
  EXPECT_EQ(run->output().find("told in the box"), std::string::npos) << run->output();
}

// A loop of links where the data root is named: the start tells it in one
// box, the one copy plays without saving, and the players' file it could
// not read there is not told again.
TEST_F(OstrelSaveLinkTest, ADataRootBehindALoopOfLinksIsToldOnceAtStart) {
  const fs::path loop = temp.path() / "run/user/elsewhere/loop";
  setup.environment.emplace_back("XDG_DATA_HOME", (loop / "data").string());
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(loop.parent_path());
    fs::create_directory_symlink(loop.parent_path() / "back", loop);
    fs::create_directory_symlink(loop, loop.parent_path() / "back");
  };
  const fs::path named = fs::canonical(temp.path()) / "run/user/elsewhere/loop";
  PlaysOnAfterOneBoxTelling("The link '" + named.string() + "' leads round in a loop of links");
}

// Inside the game's own folder, where it keeps its saves' folder: a loop of
// links, or a file, is told once at start as on the way to that folder, and
// the players' file there, never reached, is not told as unread.
TEST_F(OstrelSaveLinkTest, ALoopOfLinksAtTheSavesFolderIsToldOnceAtStart) {
  const fs::path user = temp.path() / "run/user";
  const fs::path saves = user / "data_home/Tavrisk/Ostrel/tavrisk/saves";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(saves.parent_path());
    fs::create_directories(user / "elsewhere");
    fs::create_directory_symlink(user / "elsewhere/back", saves);
    fs::create_directory_symlink(saves, user / "elsewhere/back");
  };
  PlaysOnAfterOneBoxTelling("tavrisk/saves' leads round in a loop of links; to put it right, remove the link");
}

TEST_F(OstrelSaveLinkTest, AFileAtTheSavesFolderIsToldOnceAtStart) {
  const fs::path saves = temp.path() / "run/user/data_home/Tavrisk/Ostrel/tavrisk/saves";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(saves.parent_path());
    std::ofstream(saves) << "x";
  };
  PlaysOnAfterOneBoxTelling(
      "tavrisk/saves' is not a folder, where the game keeps one; to put it right, move it out "
      "of the way: mv");
}

}  // namespace
}  // namespace nurax::test
