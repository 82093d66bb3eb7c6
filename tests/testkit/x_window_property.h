// Whether a window of the X display has a property, of any type and length
// (a window's own marks, as the time it noted on showing). Include it after
// every other header: Xlib's macros (None, Status, ...) break many.
#pragma once

#include <X11/Xlib.h>

namespace nurax::test {

inline bool has_window_property(Display* display, Window window, const char* name) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                       &after, &data) == Success;
  if (data != nullptr) XFree(data);
  return read && type != None;
}

}  // namespace nurax::test
