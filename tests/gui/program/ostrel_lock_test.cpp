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
#include <utility>
#include <vector>

#include "gui/program/program_window_test.h"
#include "testkit/x_authority.h"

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

  // The start ends with the status.
  void ExpectEnd(ProgramRun& start, int expected) { ExpectEndsWith(start, expected, lock_test_exit_limit); }

  // The start shows the box titled so (its picture kept as `kept_as`); Return
  // answers it and the start ends with the status.
  void AnswerTheBoxAndEnd(ProgramRun& start, const std::string& title, const std::string& kept_as, int expected) {
    XWindowDriver driver(setup.display);
    ASSERT_EQ(box_missing(driver, start, title, kept_as), "");
    driver.key("Return");
    ExpectEnd(start, expected);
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
  ASSERT_NO_FATAL_FAILURE(AnswerTheBoxAndEnd(other, "Ostrel is already running", "box", 1));
  EXPECT_TRUE(run->running());
  // The box (its text is logged) names the running copy by the file that
  // names it, which may be removed once that copy no longer runs.
  const std::string file = (run->folder() / "user/data_home/Tavrisk/Ostrel/4f737472656c4d75746578.pid").string();
  const std::string output = other.output();
  EXPECT_NE(output.find("as process " + std::to_string(run->pid()) + " ('ostrel') on this computer"), std::string::npos)
      << output;
  EXPECT_NE(output.find("the lock file may be removed: '" + file + "'"), std::string::npos) << output;
}

// A file's inode and size, to tell it was neither put aside nor replaced.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ADD_FAILURE() << path << " is gone";
  return st;
}

// Starts beside the running copy that end without playing: refused by the
// lock, ended by an unknown option (the "FATAL ERROR" box, status 0, before
// the lock), and a second save set started from the same folder, which
// shares the main log and ends on damaged data. None of them puts the
// running copy's logs aside or writes into them.
TEST_F(OstrelLockTest, RefusedStartsLeaveTheRunningCopysLogInPlace) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  const fs::path log = run->folder() / "ostrel.log";
  const fs::path d3d_log = run->folder() / "user/data_home/Tavrisk/Ostrel/d3d.log";
  const struct stat before = StatOf(log);
  const struct stat d3d_before = StatOf(d3d_log);

  struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* box;  // the box to answer, if any
    int status;
  };
  const Refusal refusals[] = {
      {"second", {}, nullptr, 0},
      {"third", {}, nullptr, 0},
      {"unknown_option", {"-nosuchoption"}, "FATAL ERROR", 0},
      {"unknown_option_again", {"-nosuchoption"}, "FATAL ERROR", 0},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    ProgramSetup again = AnotherStart();
    again.arguments = refusal.arguments;
    ProgramRun refused(temp.path() / refusal.name, again);
    ASSERT_EQ(refused.failure(), "");
    if (refusal.box != nullptr) {
      ASSERT_NO_FATAL_FAILURE(AnswerTheBoxAndEnd(refused, refusal.box, refusal.name, refusal.status));
    } else {
      ASSERT_NO_FATAL_FAILURE(ExpectEnd(refused, refusal.status));
    }
  }

  // Its own saves, its data damaged (read from another folder), the
  // program's folder and so its main log the running copy's.
  const fs::path damaged = temp.path() / "damaged";
  for (const auto& entry : fs::recursive_directory_iterator(setup.data)) {
    const fs::path mirrored = damaged / "data" / fs::relative(entry.path(), setup.data);
    if (entry.is_directory()) {
      fs::create_directories(mirrored);
    } else {
      fs::create_symlink(entry.path(), mirrored);
    }
  }
  const std::string skin = read_file(setup.data / "Skin.xml");
  fs::remove(damaged / "data/Skin.xml");
  ASSERT_TRUE(write_file(damaged / "data/Skin.xml", skin.substr(0, skin.size() / 2)));
  ProgramSetup other_saves = AnotherStart();
  other_saves.user_folders = temp.path() / "other_saves";
  other_saves.arguments = {"-changedir=" + damaged.string()};
  {
    ProgramRun refused(temp.path() / "damaged_run", other_saves);
    ASSERT_EQ(refused.failure(), "");
    ASSERT_NO_FATAL_FAILURE(AnswerTheBoxAndEnd(refused, "Ostrel cannot start", "damaged", 1));
    // Its lines went to stderr, the box's text among them.
    EXPECT_NE(refused.output().find("is damaged"), std::string::npos) << refused.output();
  }

  for (const auto& [path, was] : {std::pair{log, before}, std::pair{d3d_log, d3d_before}}) {
    SCOPED_TRACE(path.filename().string());
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, was.st_ino) << "the running copy's log was put aside";
    EXPECT_EQ(after.st_nlink, 1u);
  }
  const struct stat after = StatOf(log);

  // What the running copy writes at its end still reaches that file.
  EndBySignal();
  const struct stat ended = StatOf(log);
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
  ExpectEndsWith(next, 0, lock_test_exit_limit);
  reporter.key("Escape");
}

// A crash before the lock, while the log is held in memory: what was held
// and the call stack are kept in the crash's log and on stderr.
TEST_F(OstrelLockTest, ACrashBeforeTheLockKeepsTheHeldLogAndTheCallStack) {
  setup.arguments = {"-crash"};
  run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
  ASSERT_EQ(run->failure(), "");
  const std::optional<int> status = run->wait_exit(lock_test_exit_limit);
  ASSERT_TRUE(status.has_value()) << run->how_it_ended();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << run->how_it_ended();
  const std::string kept = read_file(run->folder() / "ostrel.crash.log");
  for (const std::string& text : {kept, run->output()}) {
    const std::size_t held = text.find("[LarkWrapper.PathManager] Process path: ");
    const std::size_t stack = text.find("CallStack:");
    EXPECT_LT(held, stack) << text;
    EXPECT_NE(stack, std::string::npos) << text;
    EXPECT_NE(text.find("HandleCmdLineParam", stack), std::string::npos) << text;
  }
  EXPECT_FALSE(fs::exists(run->folder() / "ostrel.log"));
}

TEST_F(OstrelLockTest, AStartWithoutADisplayFailsAndSaysWhy) {
  setup.display = ":65000";
  run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
  ASSERT_EQ(run->failure(), "");
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 1, lock_test_exit_limit));
  EXPECT_NE(run->log().find("no display could be opened"), std::string::npos) << run->log();
  // The reason comes first on the terminal, naming the display tried; no
  // box can show, so its words do not follow.
  const std::string output = run->output();
  const std::size_t reason = output.find("no display could be opened (DISPLAY ':65000'");
  EXPECT_NE(reason, std::string::npos) << output;
  EXPECT_LT(reason, output.find("3D Acceleration")) << output;
  EXPECT_EQ(output.find("This application requires 3D Acceleration"), std::string::npos) << output;
}

// A server that asks for a cookie the game does not have: the refusal is
// the reason, first on the terminal and in the log, not a want of 3D
// acceleration nor the video system's fallback to a driver without a screen.
TEST_F(OstrelLockTest, AStartItsXServerRefusesSaysTheRefusal) {
  const std::string authority = temp.path() / "authority";
  ASSERT_TRUE(write_x_authority(authority, "0123456789abcdef"));
  const PrivateXServer refusing("640x480x24", {"-auth", authority, "-noreset"});
  ASSERT_FALSE(refusing.display_name().empty()) << "Xvfb did not start";
  setup.display = refusing.display_name();
  setup.environment.emplace_back("XAUTHORITY", (temp.path() / "none").string());
  run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
  ASSERT_EQ(run->failure(), "");
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 1, lock_test_exit_limit));
  const std::string reason = "the X server of DISPLAY '" + setup.display +
                             "' refused the connection: Authorization required, but no authorization protocol "
                             "specified";
  const std::string log = run->log();
  EXPECT_NE(log.find("] error: " + reason + "\n"), std::string::npos) << log;
  const std::string output = run->output();
  EXPECT_NE(output.find("Ostrel: " + reason + "\n"), std::string::npos) << output;
  for (const std::string& text : {log, output}) {
    EXPECT_EQ(text.find("3D Acceleration"), std::string::npos) << text;
    EXPECT_EQ(text.find("offscreen"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace nurax::test
