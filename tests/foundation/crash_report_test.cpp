#include "foundation/crash/crash_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/crash/call_stack.h"
#include "platform/folders.h"
#include "testkit/handed_folder.h"
#include "testkit/temp_dir.h"

extern char** environ;

namespace nurax {
namespace {

namespace fs = std::filesystem;

// Whether the address sanitizer is built in (GCC and Clang tell it differently).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool address_sanitizer = false;
#endif

constexpr uid_t other_user = 65534;

// Starts a copy of the crash_child helper named `name` in `dir` (so that its
// executable's folder, where the log and the dump go, is `dir`; its per-user
// state root is `state_root`, else "state" in `dir`) and returns its process
// id. Its standard error goes to `dir`/stderr.txt.
pid_t start_child(const test::TempDir& dir, const std::string& name, const std::string& mode,
                  const std::string& state_root = {}) {
  const fs::path helper = fs::path(platform::executable_path()).parent_path() / "crash_child";
  const fs::path copy = dir.path() / name;
  fs::copy_file(helper, copy, fs::copy_options::overwrite_existing);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ASAN_OPTIONS=", 0) != 0 && entry.rfind("XDG_STATE_HOME=", 0) != 0) env.push_back(entry);
  }
  // The sanitizer's own handlers would report the fault and exit instead of
  // letting ours run and the process die with its signal.
  env.emplace_back(
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
      "handle_abort=0:detect_leaks=0");
  env.push_back("XDG_STATE_HOME=" + (state_root.empty() ? dir / "state" : state_root));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = copy.string();
  std::string argument = mode;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const std::string folder = dir.path().string();
  const std::string error_output = dir / "stderr.txt";

  const pid_t child = fork();
  if (child == 0) {
    const int error_fd = ::open(error_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (error_fd >= 0) ::dup2(error_fd, 2);
    if (chdir(folder.c_str()) == 0) execve(argv[0], argv, envp.data());
    _exit(127);
  }
  return child;
}

// Waits for the child and returns its wait status.
int wait_for(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

int run_child(const test::TempDir& dir, const std::string& name, const std::string& mode,
              const std::string& state_root = {}) {
  return wait_for(start_child(dir, name, mode, state_root));
}

bool is_complete_dump(const std::string& dump) {
  return dump.rfind("nurax crash dump 1\n", 0) == 0 && dump.size() > 4 && dump.substr(dump.size() - 4) == "end\n";
}

bool died_with(int status, int signal_number) { return WIFSIGNALED(status) && WTERMSIG(status) == signal_number; }

// The frame lines of the first report in a log, without their indentation.
std::vector<std::string> frame_lines(const std::string& log) {
  std::vector<std::string> frames;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line) && line.find("CallStack:") == std::string::npos) {
  }
  std::getline(in, line);  // the blank line after the heading
  while (std::getline(in, line)) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty()) break;
    frames.push_back(line);
  }
  return frames;
}

// Every name below the folder, links not followed.
std::set<std::string> everything_below(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

bool has_frame(const std::vector<std::string>& frames, const std::string& start) {
  for (const std::string& f : frames) {
    if (f.rfind(start, 0) == 0) return true;
  }
  return false;
}

TEST(CrashReport, AFaultLeavesTheCallStackWithParametersAndADumpEvenWithLoggingOff) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "game", "segv"), SIGSEGV));

  const std::string log = dir.read("game.log");
  EXPECT_EQ(log.find("filtered out"), std::string::npos);
  const std::vector<std::string> frames = frame_lines(log);
  ASSERT_FALSE(frames.empty()) << log;
  // The faulting function first, then its caller with real parameter values.
  EXPECT_EQ(frames.front(), "(anonymous namespace)::write_nowhere();") << log;
  ASSERT_GE(frames.size(), 2u);
  const std::string& caller = frames[1];
  EXPECT_EQ(caller.rfind("(anonymous namespace)::crash_with_params(int x = 5, char* text = \"abc\", "
                         "bool flag = true, Vector3F* where = 0x00000000(<bad ptr>), "
                         "string* name = 0x",
                         0),
            0u)
      << log;
  EXPECT_EQ(caller.substr(caller.size() - 11), "(\"hello\"));") << log;
  EXPECT_TRUE(has_frame(frames, "main(int argc = 2, char** argv = 0x")) << log;

  const std::string dump = dir.read("game.dmp");
  EXPECT_EQ(dump.rfind("nurax crash dump 1\nreason signal\n"
                       "signal 11 code 1 address 0x0000000000000000\n",
                       0),
            0u)
      << dump.substr(0, 200);
  EXPECT_NE(dump.find("\nrip 0x"), std::string::npos);
  EXPECT_NE(dump.find("\nstack 0x"), std::string::npos);
  EXPECT_NE(dump.find("\nmaps\n"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
  EXPECT_EQ(nurax::test::file_permissions(dir.path() / "game.dmp"), 0600u);
}

// Before the program knows whether its log file is its own, the log is
// held in memory: a crash then keeps what was held and the call stack in
// the crash's log and on standard error, and touches no log file.
TEST(CrashReport, ACrashWhileTheLogIsHeldKeepsItsLinesAndCallStack) {
  test::TempDir dir;
  dir.write("game.log.ini", "[!] *\n[*] *\n");
  dir.write("game.log", "another copy's log\n");
  ASSERT_TRUE(died_with(run_child(dir, "game", "held-segv"), SIGSEGV));

  // The child's first line, which the ini lets through here.
  const std::string kept = dir.read("game.crash.log");
  EXPECT_NE(kept.find("[] filtered out"), std::string::npos) << kept;
  EXPECT_TRUE(has_frame(frame_lines(kept), "(anonymous namespace)::write_nowhere();")) << kept;
  const std::string error_output = dir.read("stderr.txt");
  EXPECT_NE(error_output.find("[] filtered out"), std::string::npos) << error_output;
  EXPECT_TRUE(has_frame(frame_lines(error_output), "(anonymous namespace)::write_nowhere();")) << error_output;
  EXPECT_EQ(dir.read("game.log"), "another copy's log\n");
  EXPECT_FALSE(fs::exists(dir.path() / "game.prev.log"));
}

TEST(CrashReport, ASecondCrashKeepsThePreviousDumpAsPrev) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "game", "abort"), SIGABRT));
  EXPECT_TRUE(has_frame(frame_lines(dir.read("game.log")), "(anonymous namespace)::abort_here(int code = 3);"))
      << dir.read("game.log");
  const std::string first = dir.read("game.dmp");
  EXPECT_NE(first.find("\nsignal 6 "), std::string::npos);

  ASSERT_TRUE(died_with(run_child(dir, "game", "segv"), SIGSEGV));
  EXPECT_EQ(dir.read("game.prev.dmp"), first);
  EXPECT_NE(dir.read("game.dmp").find("\nsignal 11 "), std::string::npos);
  EXPECT_FALSE(frame_lines(dir.read("game.prev.log")).empty());
}

TEST(CrashReport, AnUncaughtExceptionIsReportedThroughTerminate) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "game", "throw"), SIGABRT));
  EXPECT_TRUE(has_frame(frame_lines(dir.read("game.log")), "(anonymous namespace)::throw_out(float factor = 1.5);"))
      << dir.read("game.log");
  EXPECT_EQ(dir.read("game.dmp").rfind("nurax crash dump 1\nreason terminate\n", 0), 0u);
}

TEST(CrashReport, AStackDeeperThanTheLimitStopsAfter512Frames) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "deep", "deep"), SIGSEGV));
  const std::vector<std::string> frames = frame_lines(dir.read("deep.log"));
  EXPECT_EQ(frames.size(), static_cast<std::size_t>(CallStack::max_frames));
  EXPECT_TRUE(has_frame(frames, "(anonymous namespace)::recurse(int depth = 0);"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "deep.dmp"));
}

TEST(CrashReport, AnOverflowingStackIsReportedFromTheAlternateStack) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "game", "overflow"), SIGSEGV));
  const std::vector<std::string> frames = frame_lines(dir.read("game.log"));
  EXPECT_EQ(frames.size(), static_cast<std::size_t>(CallStack::max_frames));
  EXPECT_TRUE(has_frame(frames, "(anonymous namespace)::overflow(int depth = "));
  EXPECT_NE(dir.read("game.dmp").find("\nend\n"), std::string::npos);
}

TEST(CrashReport, AWorkerThreadsStackOverflowIsReported) {
  test::TempDir dir;
  ASSERT_TRUE(died_with(run_child(dir, "game", "worker-overflow"), SIGSEGV));
  EXPECT_TRUE(has_frame(frame_lines(dir.read("game.log")), "(anonymous namespace)::overflow(int depth = "))
      << dir.read("game.log").substr(0, 2000);
  EXPECT_TRUE(is_complete_dump(dir.read("game.dmp")));
}

TEST(CrashReport, ACrashInsideTheAllocatorStillLeavesTheDumpAndEndsWithItsSignal) {
  if (address_sanitizer) GTEST_SKIP() << "the sanitizer reports the heap damage itself before the allocator sees it";
  test::TempDir dir;
  const pid_t child = start_child(dir, "game", "heap");
  // The dump is written before anything that could wait for the allocator's
  // lock; what hangs after it is ended by the alarm with the original signal.
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 600 && ended == 0; ++i) {
    usleep(50000);
    ended = waitpid(child, &status, WNOHANG);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the crashed child did not end";
  }
  EXPECT_TRUE(died_with(status, SIGABRT)) << status;
  const std::string dump = dir.read("game.dmp");
  EXPECT_TRUE(is_complete_dump(dump)) << dump.substr(0, 200);
  EXPECT_EQ(dump.rfind("nurax crash dump 1\nreason signal\nsignal 6 ", 0), 0u);
}

TEST(CrashReport, PlantedNamesAreNeverWritten) {
  test::TempDir dir;
  dir.write("victim", "precious");
  fs::create_symlink(dir.path() / "victim", dir.path() / "game.log");
  dir.write("game.dmp", "theirs");
  const bool foreign = geteuid() == 0;
  if (foreign) {
    ASSERT_EQ(chown((dir / "game.dmp").c_str(), other_user, other_user), 0);
  } else {
    fs::remove(dir.path() / "game.dmp");
    fs::create_symlink(dir.path() / "victim", dir.path() / "game.dmp");
  }
  ASSERT_TRUE(died_with(run_child(dir, "game", "segv"), SIGSEGV));
  EXPECT_EQ(dir.read("victim"), "precious");
  if (foreign) {
    EXPECT_EQ(dir.read("game.dmp"), "theirs");
  }
  EXPECT_FALSE(frame_lines(dir.read("game_1.log")).empty());
  EXPECT_TRUE(is_complete_dump(dir.read("game_1.dmp")));
  EXPECT_EQ(nurax::test::file_permissions(dir.path() / "game_1.dmp"), 0600u);
}

TEST(CrashReport, AnExecutableFolderOthersMayWriteToGetsNoReports) {
  test::TempDir dir;
  chmod(dir.path().c_str(), 01777);
  // The per-user folder is made at a crash, not at installation: a copy that
  // keeps nothing of the user's makes no folder before it crashes.
  const int installed = run_child(dir, "game", "installed");
  ASSERT_TRUE(WIFEXITED(installed) && WEXITSTATUS(installed) == 0) << installed;
  EXPECT_FALSE(fs::exists(dir.path() / "state"));
  ASSERT_TRUE(died_with(run_child(dir, "game", "segv"), SIGSEGV));
  const fs::path state = dir.path() / "state/Tavrisk/Ostrel";
  EXPECT_FALSE(fs::exists(dir.path() / "game.log"));
  EXPECT_FALSE(fs::exists(dir.path() / "game.dmp"));
  EXPECT_FALSE(frame_lines(dir.read("state/Tavrisk/Ostrel/game.log")).empty());
  EXPECT_TRUE(is_complete_dump(dir.read("state/Tavrisk/Ostrel/game.dmp")));
  EXPECT_EQ(nurax::test::file_permissions(state), 0700u);
}

// Where the executable's folder cannot take them, a state folder on whose
// way another user's folder or link stands takes neither the log nor the
// dump: nothing is made through it, and the log's lines, the call stack
// with them, go to standard error, saying why.
TEST(CrashReport, AStateFolderAnotherUserCouldChangeGetsNoReports) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give folders and links to another user";
  struct Way {
    const char* what;
    std::function<void(const test::TempDir&)> lay_out;
    const char* root;  // the state root in the test's folder
    const char* told;  // in the line that says why, after the test's folder
  };
  const Way ways[] = {
      {"another user's folder",
       [](const test::TempDir& d) {
         fs::create_directory(d.path() / "theirs");
         chmod((d / "theirs").c_str(), 0777);
         ASSERT_EQ(chown((d / "theirs").c_str(), test::other_member, test::other_member), 0);
       },
       "theirs/state", "/theirs' is user "},
      {"another user's link to a folder of the player's",
       [](const test::TempDir& d) {
         fs::create_directory(d.path() / "mine");
         fs::create_directory_symlink(d.path() / "mine", d.path() / "way");
         ASSERT_EQ(lchown((d / "way").c_str(), test::other_member, test::other_member), 0);
       },
       "way/state", "/way' is user "},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    test::TempDir dir;
    fs::create_directory(dir.path() / "exe");
    chmod((dir / "exe").c_str(), 01777);
    way.lay_out(dir);
    std::set<std::string> expected = everything_below(dir.path());
    expected.insert({"exe/game", "stderr.txt"});

    ASSERT_TRUE(died_with(run_child(dir, "exe/game", "segv", dir / way.root), SIGSEGV));
    EXPECT_EQ(everything_below(dir.path()), expected) << "made beside the program or through the way";
    const std::string error_output = dir.read("stderr.txt");
    EXPECT_TRUE(has_frame(frame_lines(error_output), "(anonymous namespace)::write_nowhere();")) << error_output;
    EXPECT_NE(error_output.find("The log's lines go to standard error, not to '" + (dir / way.root) +
                                "/Tavrisk/Ostrel/game.log': "),
              std::string::npos)
        << error_output;
    EXPECT_NE(error_output.find(fs::canonical(dir.path()).string() + way.told), std::string::npos) << error_output;
  }
}

}  // namespace
}  // namespace nurax
