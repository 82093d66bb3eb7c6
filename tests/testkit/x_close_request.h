// What a window manager sends when the user closes a window, for tests that
// press a window's close box on an X server that has no window manager.
// Include it after every other header: Xlib's macros (None, Status, ...)
// break many.
#pragma once

#include <X11/Xlib.h>

namespace nurax::test {

inline void request_window_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

}  // namespace nurax::test
