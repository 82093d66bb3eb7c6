/*
 * Sets or removes the root window's property over a connection of its own, which stays open as
 * long as the manager counts as running.
 */
#include "testkit/fake_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace nurax::test {
namespace {

Atom check_atom(Display* display) { return XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False); }

void name_check_window(Display* display, ::Window on, ::Window check) {
  // Xlib takes 32-bit items as an array of long, the size of a Window here, so its address can be
  // passed directly.
  XChangeProperty(display, on, check_atom(display), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
}

}  // namespace

FakeWindowManager::FakeWindowManager(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return;
  const ::Window root = DefaultRootWindow(display);
  // Never shown, as a manager's check window is not.
  const ::Window window = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
  name_check_window(display, window, window);
  name_check_window(display, root, window);
  // Waits until the server has handled the requests, so other connections see the property once
  // the constructor returns.
  XSync(display, False);
  display_ = display;
}

FakeWindowManager::~FakeWindowManager() {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  XDeleteProperty(display, DefaultRootWindow(display), check_atom(display));
  XCloseDisplay(display);
}

void FakeWindowManager::crash() {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  XCloseDisplay(display);
  // Keeps the destructor from closing the connection twice or removing the property.
  display_ = nullptr;
}

}  // namespace nurax::test
