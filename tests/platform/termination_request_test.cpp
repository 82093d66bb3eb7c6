#include "platform/termination_request.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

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

// The status of the child, once it ended within the limit; else none (the
// child is then killed).
std::optional<int> EndedWithin(pid_t child, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

// An end asked for whose way out waits for good (here a read of a pipe that
// nobody writes) ends at the bound by the signal asked for, saying so on
// stderr; a request a test forgot does not end it.
TEST(TerminationRequest, AnEndThatWaitsForGoodEndsAtTheBoundByItsSignal) {
  const struct {
    int signal_number;
    bool forgotten;
    const char* told;
  } rows[] = {{SIGTERM, false, "Ended on signal 15 (SIGTERM) at once: the end took longer than 1 s;"},
              {SIGHUP, false, "Ended on signal 1 (SIGHUP) at once"},
              {SIGINT, false, "Ended on signal 2 (SIGINT) at once"},
              {SIGTERM, true, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.signal_number) + (row.forgotten ? ", forgotten" : ""));
    int never_written[2];
    int told[2];
    ASSERT_EQ(::pipe(never_written), 0);
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(told[1], STDERR_FILENO);
      if (!install_termination_handler(std::chrono::seconds(1)) || ::raise(row.signal_number) != 0) ::_exit(2);
      if (row.forgotten) {
        forget_termination_requests_for_test();
        ::sleep(2);
        ::_exit(0);
      }
      char byte;
      static_cast<void>(::read(never_written[0], &byte, 1));
      ::_exit(3);
    }
    ::close(told[1]);
    const std::optional<int> status = EndedWithin(child, std::chrono::seconds(30));
    std::string text;
    char piece[256];
    for (ssize_t n; (n = ::read(told[0], piece, sizeof piece)) > 0;) text.append(piece, static_cast<std::size_t>(n));
    ::close(told[0]);
    ::close(never_written[0]);
    ::close(never_written[1]);
    ASSERT_TRUE(status) << "still running";
    if (row.forgotten) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == row.signal_number) << *status;
    EXPECT_NE(text.find(row.told), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace nurax::platform
