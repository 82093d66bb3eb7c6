// The built program whose saves folder holds another user's players' file
// (the one an earlier run saved, made another user's), in the game's folder
// or behind the player's own link there: the start tells it once, naming
// the file and its owner, offers none of its players, and leaves the file
// as it is.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"
#include "testkit/handed_folder.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// The user's name as the user file gives it, else the number.
std::string name_of(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry != nullptr ? std::string(entry->pw_name) : std::to_string(user);
}

// Where the saves folder is: in the game's folder, or the player's own link
// there to a folder of theirs elsewhere.
class OstrelForeignFileTest : public ProgramWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OstrelForeignFileTest, AnotherUsersPlayersFileIsToldOnceAndItsPlayersNeverOffered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the players' file to another user";
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  EndBySignal();
  const std::optional<fs::path> players = PlayersFile(run->folder());
  ASSERT_TRUE(players) << run->output();
  ASSERT_TRUE(HasPlayer(run->folder(), "Tester"));
  if (GetParam()) {
    // The saves moved to a folder of the player's, the player's link at
    // their place: the file is named as the game names it, through the link.
    const fs::path saves = players->parent_path();
    const fs::path elsewhere = run->folder() / "elsewhere_saves";
    fs::rename(saves, elsewhere);
    fs::create_directory_symlink(elsewhere, saves);
  }
  ASSERT_EQ(::chown(players->c_str(), other_member, other_member), 0);
  const std::string theirs = read_file(*players);

  // One box, naming the file, its owner and how to move it aside; no
  // "Players not read" for the file it told. Its player is not offered: the
  // start asks for a new player's name.
  const std::string quoted = "'" + players->string() + "'";
  PlaysOnAfterOneBoxTelling("The file " + quoted + " is user " + name_of(other_member) +
                                "'s; to put it right, move it out of the way: mv " + quoted + " '" + players->string() +
                                ".not-mine'.",
                            true);
  // Left as it was: neither written back nor taken.
  struct stat st {};
  ASSERT_EQ(::stat(players->c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, other_member);
  EXPECT_EQ(read_file(*players), theirs);
}

INSTANTIATE_TEST_SUITE_P(Saves, OstrelForeignFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BehindThePlayersLink" : "InTheGamesFolder");
                         });

}  // namespace
}  // namespace nurax::test
