#include "platform/termination_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace nurax::platform {
namespace {

// In a child process, so that this one keeps its own handling. The child
// outlives the signals it sends itself and tells by its status what it saw:
// 0 when every check held, else the number of the failed one.
int ChildStatus(int first_signal, int second_signal, const std::string& first_text) {
  const pid_t child = ::fork();
  if (child == 0) {
    int failed = 0;
    if (termination_signal() != 0 || !termination_signal_text().empty()) failed = 1;
    if (failed == 0 && !install_termination_handler()) failed = 2;
    if (failed == 0 && termination_pending()) failed = 5;
    if (failed == 0 && (::raise(first_signal) != 0 || termination_signal() != first_signal)) failed = 3;
    // Pending from then on: the program ends on it, and every window shown
    // on the way out ends at once. A second request does not replace the
    // first.
    if (failed == 0 && (!termination_pending() || termination_signal_text() != first_text)) failed = 6;
    if (failed == 0 && (::raise(second_signal) != 0 || termination_signal() != first_signal)) failed = 4;
    if (failed == 0 && (!termination_pending() || termination_signal_text() != first_text)) failed = 7;
    // A test that had its requests forgotten sees the next one again.
    forget_termination_requests_for_test();
    if (failed == 0 && termination_pending()) failed = 8;
    if (failed == 0 && (::raise(second_signal) != 0 || !termination_pending())) failed = 9;
    ::_exit(failed);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(TerminationRequest, EachSignalIsNotedAndTheProgramGoesOn) {
  const struct {
    int first;
    int second;
    const char* text;
  } rows[] = {{SIGTERM, SIGTERM, "signal 15 (SIGTERM)"},
              {SIGHUP, SIGINT, "signal 1 (SIGHUP)"},
              {SIGINT, SIGTERM, "signal 2 (SIGINT)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ChildStatus(row.first, row.second, row.text), 0);
  }
}

}  // namespace
}  // namespace nurax::platform
