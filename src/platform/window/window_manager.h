// Whether a window manager runs on the X display. Without one nothing hands
// the keyboard to a new window of another program: the desktop's box
// (zenity) would show over the game while keys still went to the game.
#pragma once

namespace nurax::platform {

// Whether the X display of DISPLAY has a window manager that answers the
// desktop's _NET_SUPPORTING_WM_CHECK: the root window names a window whose
// own property names itself. A manager that ended leaves the root's
// property naming a window that has gone, which does not count. False
// where no X display can be opened.
bool window_manager_runs();

}  // namespace nurax::platform
