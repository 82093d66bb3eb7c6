// A program test whose game ends while it waits says how the game ended:
// the failure is all that is left once the test's folder, with the game's
// output and log, is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

// The last line of a text; empty where it holds none.
std::string last_line(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return text.substr(from, end + 1 - from);
}

using ProgramEndTest = ProgramWindowTest;

// Ended from outside while the test waits for what never comes: by SIGTERM
// (the game saves, logs the signal and ends by itself) or SIGKILL (the
// status names it). The wait ends with the game, and its failure gives the
// status and the ends of the output and of the log.
TEST_F(ProgramEndTest, AWaitCutShortByTheGamesEndSaysHowItEnded) {
  struct Case {
    const char* what;
    int signal_number;
    const char* told;    // in the failure
    const char* logged;  // in the log, where the game noticed the signal
  };
  const Case cases[] = {
      {"terminated", SIGTERM, "the program ended with status 0", "Ended on signal 15 (SIGTERM); the game is saved"},
      {"killed", SIGKILL, "the program was ended by signal 9 (SIGKILL)", nullptr},
  };
  const Shows never = [](const WindowPicture&) { return false; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartIn(temp.path() / c.what));
    ASSERT_EQ(::kill(run->pid(), c.signal_number), 0);
    EXPECT_FALSE(shown_within(never, screen_limit));
    ASSERT_FALSE(run->running()) << "the wait ended before the game";
    const std::string told = not_shown("window that never comes", WindowPicture{});
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    const std::string log = read_file(run->log_path());
    ASSERT_NE(last_line(log), "") << told;
    EXPECT_NE(told.find(last_line(log)), std::string::npos) << told;
    EXPECT_NE(told.find(last_line(run->output())), std::string::npos) << told;
    if (c.logged != nullptr) EXPECT_NE(log.find(c.logged), std::string::npos) << told;
  }
}

// The X server gone during play (its session ended): the X library ends the
// game with status 1, and the game's log says why first.
TEST_F(ProgramEndTest, AGameThatLosesItsDisplaySaysSoInItsLog) {
  ASSERT_TRUE(Start());
  const std::string display = setup.display;
  driver.reset();
  server.reset();
  ExpectEndsWith(*run, 1, screen_limit);
  EXPECT_NE(read_file(run->log_path()).find("] Ending on losing the display " + display + "\n"), std::string::npos)
      << run->how_it_ended();
}

}  // namespace
}  // namespace nurax::test
