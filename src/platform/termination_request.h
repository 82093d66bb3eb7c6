// A request from outside to end the program: SIGTERM (the desktop session at
// logout, systemctl, kill), SIGHUP (the terminal went away) or SIGINT
// (Ctrl+C). The handler only notes the signal; the main loop asks for it and
// ends the run as a confirmed quit does, saving first. Later signals change
// nothing, so a save under way is not cut short.
#pragma once

namespace nurax::platform {

// Installs the handler for the three signals; false when one could not be
// installed. Called once at program start, before any thread and before the
// window system, which then leaves the signals to it.
[[nodiscard]] bool install_termination_handler();

// The first of the signals received since the handler was installed; 0
// while none came.
int termination_signal();

// Whether a request came that the program has not begun to answer: a
// window waiting for the user ends on it as with its default answer, so
// that a logout is not held up by a box nobody reads.
bool termination_pending();

// The program has begun to end on the requests received so far: a window
// shown on the way out (what could not be saved) waits for the user again,
// until another request comes.
void termination_answered();

}  // namespace nurax::platform
