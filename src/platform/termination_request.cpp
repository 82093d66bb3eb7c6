#include "platform/termination_request.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace nurax::platform {

namespace {

// The values a signal handler may write: a sig_atomic_t, and lock-free
// atomics.
volatile std::sig_atomic_t g_signal = 0;
std::atomic<int> g_requests{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The requests a test had no longer count.
std::atomic<int> g_forgotten{0};
// The bound in seconds, and whether the alarm that keeps it runs.
volatile std::sig_atomic_t g_bound_seconds = 0;
volatile std::sig_atomic_t g_bound_running = 0;

void note_signal(int signal_number) {
  if (g_signal == 0) g_signal = signal_number;
  g_requests.fetch_add(1, std::memory_order_relaxed);
  // From the first request on: later ones do not put the end off.
  if (g_bound_running == 0) {
    g_bound_running = 1;
    ::alarm(static_cast<unsigned>(g_bound_seconds));
  }
}

// A line built in a signal handler: no allocation, no locale.
class HandlerLine {
 public:
  HandlerLine& operator<<(const char* text) {
    while (*text != '\0' && size_ < sizeof text_) text_[size_++] = *text++;
    return *this;
  }
  HandlerLine& operator<<(long number) {
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0 && count < sizeof digits);
    while (count > 0 && size_ < sizeof text_) text_[size_++] = digits[--count];
    return *this;
  }
  void write_to(int fd) const {
    std::size_t done = 0;
    while (done < size_) {
      const ssize_t n = ::write(fd, text_ + done, size_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  char text_[256];
  std::size_t size_ = 0;
};

// The bound passed and the program still runs: it ends by the signal asked
// for, as without a handler, whatever it was doing.
void end_at_bound(int /*alarm*/) {
  const int signal_number = g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM;
  HandlerLine line;
  // The name is looked up in a table, as a handler may.
  const char* name = ::sigabbrev_np(signal_number);
  line << program_invocation_short_name << ": Ended on signal " << static_cast<long>(signal_number) << " (SIG"
       << (name != nullptr ? name : "?") << ") at once: the end took longer than " << static_cast<long>(g_bound_seconds)
       << " s; what was not saved by then is not saved\n";
  line.write_to(STDERR_FILENO);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal_number, &standard, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace

bool install_termination_handler(std::chrono::seconds bound) {
  g_bound_seconds = static_cast<std::sig_atomic_t>(bound.count() > 0 ? bound.count() : 1);
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // A write that the signal interrupts goes on instead of failing.
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    installed = ::sigaction(signal_number, &action, nullptr) == 0 && installed;
  }
  struct sigaction at_bound {};
  at_bound.sa_handler = end_at_bound;
  sigemptyset(&at_bound.sa_mask);
  return ::sigaction(SIGALRM, &at_bound, nullptr) == 0 && installed;
}

int termination_signal() { return static_cast<int>(g_signal); }

std::string termination_signal_text() {
  const int signal_number = termination_signal();
  if (signal_number == 0) return {};
  const char* name = ::sigabbrev_np(signal_number);
  return "signal " + std::to_string(signal_number) + " (SIG" + (name != nullptr ? name : "?") + ")";
}

bool termination_pending() {
  return g_requests.load(std::memory_order_relaxed) > g_forgotten.load(std::memory_order_relaxed);
}

void forget_termination_requests_for_test() {
  ::alarm(0);
  g_bound_running = 0;
  g_forgotten.store(g_requests.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace nurax::platform
