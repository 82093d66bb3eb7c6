// A request from outside to end the program: SIGTERM (the desktop session at
// logout, systemctl, kill), SIGHUP (the terminal went away) or SIGINT
// (Ctrl+C). The handler only notes the signal; the main loop asks for it and
// ends the run as a confirmed quit does, saving first. Later signals change
// nothing, so a save under way is not cut short. Nobody may be there to
// answer a window on the way out, and whoever sent the signal waits for the
// end: from the request on, a window ends as with its default answer, and
// the end has a bound that nothing in flight can stretch.
#pragma once

#include <chrono>
#include <string>

namespace nurax::platform {

// How long an end asked by a signal may take from the first request: a read
// or a write that waits (a disk that hangs, a transfer) cannot keep the
// program past it. Then the program says so on stderr and ends by that
// signal, as it would without a handler.
inline constexpr std::chrono::seconds termination_bound{30};

// Installs the handler for the three signals, and the end at the bound
// (`bound`; tests shorten it); false when one could not be installed.
// Called once at program start, before any thread and before the window
// system, which then leaves the signals to it.
[[nodiscard]] bool install_termination_handler(std::chrono::seconds bound = termination_bound);

// The first of the signals received since the handler was installed; 0
// while none came.
int termination_signal();
// That signal for a person: "signal 15 (SIGTERM)"; empty while none came.
std::string termination_signal_text();

// Whether a request came: a window waiting for the user ends on it as with
// its default answer, so that a logout is not held up by a box nobody reads.
bool termination_pending();

// Tests only: the requests received so far no longer count, so that a
// window shown next waits again until another comes and the bound runs
// from that one; the first signal stays the one noted.
void forget_termination_requests_for_test();

}  // namespace nurax::platform
