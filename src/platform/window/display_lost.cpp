#include "platform/window/display_lost.h"

#include <X11/Xlib.h>

#include <atomic>

namespace nurax::platform {

namespace {

// Xlib takes one handler for the whole process.
std::atomic<DisplayLostHandler> g_handler{nullptr};
// The handler before ours (Xlib's, which names the broken connection on
// stderr): called after ours.
XIOErrorHandler g_before = nullptr;

int on_connection_broken(Display* display) {
  if (const DisplayLostHandler handler = g_handler.load()) handler(DisplayString(display));
  return g_before != nullptr ? g_before(display) : 0;
}

}  // namespace

void set_display_lost_handler(DisplayLostHandler handler) { g_handler.store(handler); }

void watch_for_lost_display() {
  const XIOErrorHandler before = XSetIOErrorHandler(on_connection_broken);
  // Put in place twice, ours would call itself.
  if (before != on_connection_broken) g_before = before;
}

}  // namespace nurax::platform
