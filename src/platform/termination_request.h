// A request from outside to end the program: SIGTERM (the desktop session at
// logout, systemctl, kill), SIGHUP (the terminal went away) or SIGINT
// (Ctrl+C). The handler only notes the signal; the main loop asks for it and
// ends the run as a confirmed quit does, saving first. Later signals change
// nothing, so a save under way is not cut short. Nobody may be there to
// answer a window on the way out, and whoever sent the signal waits for the
// end: from the request on, a window ends as with its default answer.
#pragma once

#include <string>

namespace nurax::platform {

// Installs the handler for the three signals; false when one could not be
// installed. Called once at program start, before any thread and before the
// window system, which then leaves the signals to it.
[[nodiscard]] bool install_termination_handler();

// The first of the signals received since the handler was installed; 0
// while none came.
int termination_signal();
// That signal for a person: "signal 15 (SIGTERM)"; empty while none came.
std::string termination_signal_text();

// Whether a request came: a window waiting for the user ends on it as with
// its default answer, so that a logout is not held up by a box nobody reads.
bool termination_pending();

// Tests only: the requests received so far no longer count, so that a
// window shown next waits again until another comes; the first signal
// stays the one noted.
void forget_termination_requests_for_test();

}  // namespace nurax::platform
