// The built program whose data root the player names with a ".." step
// right after a link of theirs: the kernel takes the step from where the
// link leads, and the game keeps the player, the lock and the running level
// there as in the folder named plainly. Left and ended, the level is
// offered to continue at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

class OstrelParentStepTest : public ProgramWindowTest {};

TEST_F(OstrelParentStepTest, ARunningLevelIsContinuedAfterARestartWithTheDataRootNamedThroughALinkAndDotDot) {
  // "user/elsewhere/link" leads to "user/data_home/inner"; its ".." is
  // "user/data_home", so the data lies in "user/data_home/data".
  const fs::path user = temp.path() / "run/user";
  const fs::path link = user / "elsewhere/link";
  setup.environment.emplace_back("XDG_DATA_HOME", (link / "../data").string());
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(link.parent_path());
    fs::create_directories(user / "data_home/inner");
    fs::create_directory_symlink(user / "data_home/inner", link);
  };
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(PlayAndLeaveALevel());
  EndBySignal();

  // The players' file, the autosave and the lock lie where the kernel led;
  // nothing was made where the path names without the link.
  const fs::path data = user / "data_home/data/Tavrisk/Ostrel";
  const std::optional<fs::path> players = PlayersFile(run->folder());
  ASSERT_TRUE(players) << "no players' file\n" << run->output();
  EXPECT_EQ(players->parent_path(), data / "tavrisk/saves");
  const auto in = [](const fs::path& folder, const auto& taken) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      if (taken(entry.path())) return true;
    }
    return false;
  };
  EXPECT_TRUE(in(data / "tavrisk/saves/autosave", [](const fs::path& path) { return !path.has_extension(); }))
      << "no autosave\n"
      << run->how_it_ended();
  EXPECT_TRUE(in(data, [](const fs::path& path) { return path.extension() == ".lock"; }));
  EXPECT_FALSE(fs::exists(user / "elsewhere/data"));

  ASSERT_TRUE(StartAgain());
  const Shows started = [](const WindowPicture& picture) { return player_list(picture) || main_menu(picture); };
  ASSERT_TRUE(wait_for(started, "players' list or main menu"));
  if (player_list(driver->picture())) {
    ADD_FAILURE() << "the players' list shows: the last player was not kept";
    ASSERT_TRUE(ChooseTheFirstPlayer());
  }
  EXPECT_TRUE(OfferToContinue()) << "the level left is not offered to continue";
  EndBySignal();
  // Nothing was told of the folders or the saves.
  EXPECT_EQ(run->output().find("told in the box"), std::string::npos) << run->output();
}

}  // namespace
}  // namespace nurax::test
