#include "framework/app/already_running_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system_error.h"
#include "testkit/holder_file.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

using nurax::platform::CloseHandle;
using nurax::platform::CreateMutexW;
using nurax::platform::ERROR_ALREADY_EXISTS;
using nurax::platform::HMUTEX;
using nurax::platform::last_error;
using nurax::platform::mutex_holder;
using nurax::platform::TRUE;

// A process of another program, started and seen to run it: the write end
// of the pipe closes at the exec.
pid_t start_sleeper() {
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "1000", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(started[1]);
  char byte = 0;
  static_cast<void>(read(started[0], &byte, 1));
  close(started[0]);
  return child;
}

// A copy that ended without giving up its lock (a power cut, a kill) leaves
// a file naming it, which a start cannot tell from one that runs: the
// refusal names what the file names and the file, which the player may
// remove once the game no longer runs there.
TEST(AlreadyRunningText, ARefusalByAHoldersFileNamesItsHostProcessAndFile) {
  const nurax::test::TempDir dir;
  const nurax::test::ScopedEnv data("XDG_DATA_HOME", dir / "data");
  const nurax::test::ScopedEnv no_flock("NURAX_TEST_FLOCK_FAILS", "1");
  const nurax::test::HolderFields self = nurax::test::this_holder();
  const pid_t sleeper = start_sleeper();
  ASSERT_GT(sleeper, 0);
  struct Case {
    const char* what;
    nurax::test::HolderFields holder;
    std::string where;
  };
  const std::vector<Case> cases = {
      {"another host",
       {"elsewhere.example", self.boot, 4242, "98765", ""},
       "as process 4242 on the computer 'elsewhere.example'"},
      {"a live process of another program",
       {self.host, self.boot, sleeper, nurax::test::start_time_of(sleeper), self.pid_namespace},
       "as process " + std::to_string(sleeper) + " ('sleep') on this computer ('" + self.host + "')"},
      {"another pid namespace",
       {self.host, self.boot, 4242, "98765", "pid:[1]"},
       "as process 4242 in another process namespace (a sandbox or container) on this computer ('" + self.host + "')"},
  };
  const std::string file = dir / "data/Tavrisk/Ostrel/4f737472656c4d75746578.pid";  // "OstrelMutex"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("data/Tavrisk/Ostrel/4f737472656c4d75746578.pid", nurax::test::holder_file_text(c.holder));
    HMUTEX mutex = CreateMutexW(nullptr, TRUE, L"OstrelMutex");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(last_error(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(AlreadyRunningText("Ostrel", mutex_holder(mutex)),
              "Ostrel is already running for this user " + c.where +
                  ", says its lock file. Close it there first, then start the game again. Once the game no longer "
                  "runs there, the lock file may be removed: '" +
                  file + "'.");
    CloseHandle(mutex);
  }
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
}

TEST(AlreadyRunningText, WithoutAHoldersFileItSaysWhatItAlwaysSaid) {
  EXPECT_EQ(AlreadyRunningText("Ostrel", std::nullopt),
            "Ostrel is already running for this user, possibly in another session. Close it there first, then start "
            "the game again.");
}

}  // namespace
}  // namespace Lark
