// The built program over a players' file whose count reads 0 while the
// records follow: the player is told in a box on the program's display (the
// program's own pixel box, as SDL's cannot show on the test's X server),
// meets the new-player dialog and types a name, and the old records are
// kept aside at the next save rather than lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "gui/program/saved_game.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* players_notice_title = "Players not read";
// The stream header (21 bytes), then the store's version, then its count.
constexpr std::size_t count_at = 25;

class OstrelDamagedPlayersTest : public ProgramWindowTest {};

TEST_F(OstrelDamagedPlayersTest, ACountThatReadsZeroIsToldAndTheRecordsAreKeptAside) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_EQ(::kill(run->pid(), SIGKILL), 0);
  ASSERT_TRUE(run->wait_exit(screen_limit).has_value()) << "the killed program did not end";

  const std::optional<fs::path> file = PlayersFile(run->folder());
  ASSERT_TRUE(file) << "the new player was not stored";
  std::string bytes = read_file(*file);
  ASSERT_GT(bytes.size(), count_at + 4);
  ASSERT_EQ(bytes.substr(count_at, 4), std::string("\x01\0\0\0", 4));
  bytes.replace(count_at, 4, std::string(4, '\0'));
  ASSERT_TRUE(write_file(*file, bytes));

  ASSERT_TRUE(StartAgain());
  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, players_notice_title, "notice"), "");
  box.key("Return");
  EXPECT_NE(run->log().find("bytes after the last profile"), std::string::npos) << run->log();

  // Nobody was read: a name is asked for and can be typed (the box once
  // switched the typing of the whole program off as it closed), and the save
  // at exit keeps the old records aside.
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  keep(driver->picture(), "new_player");
  {
    // The keyboard back to the game, as a window manager gives it after a box.
    XWindowDriver game(setup.display);
    ASSERT_TRUE(game.find_window("Ostrel", 800, 600, screen_limit));
    game.type("Ann");
    game.key("Return");
  }
  ASSERT_TRUE(wait_for(main_menu, "main menu after a name typed under the box"));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());
  EXPECT_EQ(read_file(file->string() + ".damaged"), bytes);
}

}  // namespace
}  // namespace nurax::test
