#include "platform/termination_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nurax::platform {
namespace {

// In a child process, so that this one keeps its own handling. The child
// outlives the signals it sends itself and tells by its status what it saw:
// 0 when every check held, else the number of the failed one.
int ChildStatus(int first_signal, int second_signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    int failed = 0;
    if (termination_signal() != 0) failed = 1;
    if (failed == 0 && !install_termination_handler()) failed = 2;
    if (failed == 0 && termination_pending()) failed = 5;
    if (failed == 0 && (::raise(first_signal) != 0 || termination_signal() != first_signal)) failed = 3;
    // Pending until the program begins to end on it; a second request is
    // pending again, but does not replace the first.
    if (failed == 0 && !termination_pending()) failed = 6;
    termination_answered();
    if (failed == 0 && termination_pending()) failed = 7;
    if (failed == 0 && (::raise(second_signal) != 0 || termination_signal() != first_signal)) failed = 4;
    if (failed == 0 && !termination_pending()) failed = 8;
    ::_exit(failed);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(TerminationRequest, EachSignalIsNotedAndTheProgramGoesOn) {
  for (const auto& [first, second] :
       {std::pair{SIGTERM, SIGTERM}, std::pair{SIGHUP, SIGINT}, std::pair{SIGINT, SIGTERM}}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(ChildStatus(first, second), 0);
  }
}

}  // namespace
}  // namespace nurax::platform
