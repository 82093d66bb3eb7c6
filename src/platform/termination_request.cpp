#include "platform/termination_request.h"

#include <signal.h>
#include <string.h>

#include <atomic>
#include <csignal>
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

void note_signal(int signal_number) {
  if (g_signal == 0) g_signal = signal_number;
  g_requests.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

bool install_termination_handler() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // A write that the signal interrupts goes on instead of failing.
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    installed = ::sigaction(signal_number, &action, nullptr) == 0 && installed;
  }
  return installed;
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
  g_forgotten.store(g_requests.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace nurax::platform
