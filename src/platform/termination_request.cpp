#include "platform/termination_request.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace nurax::platform {

namespace {

// The one value a signal handler may write.
volatile std::sig_atomic_t g_signal = 0;

void note_signal(int signal_number) {
  if (g_signal == 0) g_signal = signal_number;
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

}  // namespace nurax::platform
