#include "platform/window/focus_return.h"

#include <X11/Xlib.h>

#include <optional>

#include "platform/window/x11_handle.h"

namespace nurax::platform {

namespace {

// A window noted before may have gone since: asking about it then is an
// error, which Xlib's handler (and SDL's after it) would end the program for.
int ignore_error(Display*, XErrorEvent*) { return 0; }

class QuietErrors {
 public:
  explicit QuietErrors(Display* display) : display_(display), before_(XSetErrorHandler(ignore_error)) {}
  ~QuietErrors() {
    XSync(display_, False);
    XSetErrorHandler(before_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  Display* display_;
  XErrorHandler before_;
};

// Neither nothing nor the window under the pointer.
bool a_window(::Window window) { return window != None && window != PointerRoot; }

bool shown(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

FocusReturn::FocusReturn(SDL_Window* window) {
  const std::optional<X11Handle> x11 = x11_handle(window);
  if (!x11) return;
  auto* display = static_cast<Display*>(x11->display);
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  display_ = display;
  before_ = focus;
}

void FocusReturn::give_back() const {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  const QuietErrors quiet(display);
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  // A window manager, or anything else, has given it to a window. The
  // pointer root is no one's choice: X reverts to it when the window it
  // was given to that way goes, and SDL counts no window focused by the
  // pointer alone, so the game's window would hear no key.
  if (a_window(focus)) return;
  const ::Window before = before_;
  // Reverting to the pointer: the focus is not lost again with the window.
  XSetInputFocus(display, a_window(before) && shown(display, before) ? before : PointerRoot, RevertToPointerRoot,
                 CurrentTime);
  XFlush(display);
}

}  // namespace nurax::platform
