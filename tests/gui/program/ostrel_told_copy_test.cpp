// The built program told at start that others may change the folders above
// its saves: it plays without saving and makes no folder anywhere, neither
// the missing ones above its data root (in the very folder its box names)
// nor its own in the state folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// A group in no group file: nothing shows that it is anybody's own.
constexpr gid_t group_of_others = 4242;

// Every entry below the folder, each after a blank; empty for none.
std::string anything_made_below(const fs::path& folder) {
  std::string made;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) made += " " + entry.path().string();
  return made;
}

class OstrelToldCopyTest : public ProgramWindowTest {};

TEST_F(OstrelToldCopyTest, ARootWhoseParentIsMissingBelowAFolderOthersMayChangeGetsNoFolderNorTheStateFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder a shared group";
  const fs::path srv = temp.path() / "srv";
  setup.environment.emplace_back("XDG_DATA_HOME", (srv / "missing/data").string());
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(srv);
    if (::chown(srv.c_str(), static_cast<uid_t>(-1), group_of_others) != 0 || ::chmod(srv.c_str(), 0775) != 0) {
      ADD_FAILURE() << "cannot share the folder";
    }
  };
  ASSERT_TRUE(Start());
  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, "Game not locked", "not_locked"), "");
  box.key("Return");
  // Played as a player does, the settings written at the start and at
  // the end (SIGTERM saves as a confirmed quit does, where a copy saves).
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 0, screen_limit));

  // Its log lines go to stderr: the last says that nothing is saved.
  const std::string told = run->output();
  EXPECT_NE(told.find("Ended on signal 15 (SIGTERM); nothing is saved: this copy writes nothing of the saves\n"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find("the game is saved"), std::string::npos) << told;
  const std::size_t at = told.find("told in the box \"Game not locked\": ");
  ASSERT_NE(at, std::string::npos) << told;
  EXPECT_NE(told.substr(at, told.find('\n', at) - at).find("The folder '" + srv.string() + "' can be changed"),
            std::string::npos)
      << told;
  EXPECT_EQ(anything_made_below(srv), "") << "made in the folder the box names";
  EXPECT_EQ(anything_made_below(run->folder() / "user/state_home"), "") << "made in the state folder";
}

}  // namespace
}  // namespace nurax::test
