// One game per save set in the built program: where flock fails, after a
// crash and for the log, and a start without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

constexpr auto lock_test_exit_limit = std::chrono::seconds(60);

class OstrelLockTest : public ProgramWindowTest {
 protected:
  // The same user's and installation's copy, started again.
  ProgramSetup AnotherStart() const {
    ProgramSetup again = setup;
    again.install = run->folder();
    again.user_folders = run->folder() / "user";
    return again;
  }
};

TEST_F(OstrelLockTest, WhereFlockFailsASecondCopyIsStillRefused) {
  setup.environment = {{"NURAX_TEST_FLOCK_FAILS", "1"}};
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());

  // From another session: it cannot ask the first to come forward, so it
  // says that the game runs.
  ProgramSetup second = AnotherStart();
  second.runtime_folder = false;
  ProgramRun other(temp.path() / "second", second);
  ASSERT_EQ(other.failure(), "");
  XWindowDriver box(setup.display);
  WindowPicture picture;
  const bool shown = wait_for_box(box, other, "Ostrel is already running", screen_limit, picture);
  const std::string kept = keep(picture, "box");
  ASSERT_TRUE(shown) << "no box; the last picture is " << kept << "\n" << other.output();
  box.key("Return");
  const std::optional<int> status = other.wait_exit(lock_test_exit_limit);
  ASSERT_TRUE(status.has_value()) << other.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
  EXPECT_TRUE(run->running());
  // The box (its text is logged) names the running copy by the file that
  // names it, which may be removed once that copy no longer runs.
  const std::string file = (run->folder() / "user/data_home/Tavrisk/Ostrel/4f737472656c4d75746578.pid").string();
  const std::string output = other.output();
  EXPECT_NE(output.find("as process " + std::to_string(run->pid()) + " ('ostrel') on this computer"), std::string::npos)
      << output;
  EXPECT_NE(output.find("the lock file may be removed: '" + file + "'"), std::string::npos) << output;
}

TEST_F(OstrelLockTest, RefusedStartsLeaveTheRunningCopysLogInPlace) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  const fs::path log = run->folder() / "ostrel.log";
  struct stat before {};
  ASSERT_EQ(::stat(log.c_str(), &before), 0);

  for (const char* name : {"second", "third"}) {
    SCOPED_TRACE(name);
    ProgramRun refused(temp.path() / name, AnotherStart());
    ASSERT_EQ(refused.failure(), "");
    const std::optional<int> status = refused.wait_exit(lock_test_exit_limit);
    ASSERT_TRUE(status.has_value()) << refused.output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << refused.output();
  }
  struct stat after {};
  ASSERT_EQ(::stat(log.c_str(), &after), 0) << "the running copy's log is gone";
  EXPECT_EQ(after.st_ino, before.st_ino) << "the running copy's log was put aside";
  EXPECT_EQ(after.st_nlink, 1u);

  // What the running copy writes at its end still reaches that file.
  EndBySignal();
  struct stat ended {};
  ASSERT_EQ(::stat(log.c_str(), &ended), 0);
  EXPECT_EQ(ended.st_ino, before.st_ino);
  EXPECT_GT(ended.st_size, after.st_size);
  EXPECT_NE(run->log().find("Update Count"), std::string::npos) << run->log();
}

TEST_F(OstrelLockTest, AStartWhileACrashIsReportedPlays) {
  setup.crash_reporter = true;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_EQ(::kill(run->pid(), SIGSEGV), 0);
  XWindowDriver reporter(setup.display);
  ASSERT_TRUE(reporter.find_window("Fatal Error!", 0, 0, screen_limit)) << run->output();
  ASSERT_TRUE(run->running()) << "the crashed copy does not wait for its report";

  ProgramRun next(temp.path() / "next", AnotherStart());
  ASSERT_EQ(next.failure(), "");
  // Its own window beside the crashed copy's.
  const auto deadline = std::chrono::steady_clock::now() + screen_limit;
  while (next.running() && reporter.count_windows("Ostrel", 800, 600) < 2 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(poll_gap);
  }
  ASSERT_TRUE(next.running()) << "the new start ended\n" << next.output();
  EXPECT_EQ(reporter.count_windows("Ostrel", 800, 600), 2);
  // The crash's log, with its call stack, is kept from the new start.
  EXPECT_NE(read_file(run->folder() / "ostrel.crash.log").find("win_main"), std::string::npos)
      << read_file(run->folder() / "ostrel.crash.log");

  ASSERT_EQ(::kill(next.pid(), SIGTERM), 0);
  const std::optional<int> status = next.wait_exit(lock_test_exit_limit);
  ASSERT_TRUE(status.has_value()) << next.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << next.output();
  reporter.key("Escape");
}

TEST_F(OstrelLockTest, AStartWithoutADisplayFailsAndSaysWhy) {
  setup.display = ":65000";
  run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
  ASSERT_EQ(run->failure(), "");
  const std::optional<int> status = run->wait_exit(lock_test_exit_limit);
  ASSERT_TRUE(status.has_value()) << run->output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status << "\n" << run->output();
  EXPECT_NE(run->log().find("no display could be opened"), std::string::npos) << run->log();
  // The reason comes first on the terminal, naming the display tried; no
  // box can show, so its words do not follow.
  const std::string output = run->output();
  const std::size_t reason = output.find("no display could be opened (DISPLAY ':65000'");
  EXPECT_NE(reason, std::string::npos) << output;
  EXPECT_LT(reason, output.find("3D Acceleration")) << output;
  EXPECT_EQ(output.find("This application requires 3D Acceleration"), std::string::npos) << output;
}

}  // namespace
}  // namespace nurax::test
