/*
 * Reads the X server's clock for one window and keeps the server time of the latest key or click.
 * The constructor sets up the connection, the window and its event mask, which now() relies on to
 * get its notice back. note() stores a press's time as SDL hands over the raw event, and
 * take_input_time() then gives it out and clears it.
 */
#include "platform/window/x_server_time.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <utility>

#include "platform/window/x11_handle.h"

namespace nurax::platform {

namespace {

struct Notice {
  ::Window window;
  Atom property;
};

// Runs inside XIfEvent, so it must not call Xlib itself.
Bool is_notice(Display*, XEvent* event, XPointer wanted) {
  const auto* notice = reinterpret_cast<const Notice*>(wanted);
  return event->type == PropertyNotify && event->xproperty.window == notice->window &&
                 event->xproperty.atom == notice->property
             ? True
             : False;
}

}  // namespace

XServerTime::XServerTime(SDL_Window* window) {
  const std::optional<X11Handle> x11 = x11_handle(window);
  if (!x11) return;
  auto* display = static_cast<Display*>(x11->display);
  display_ = display;
  window_ = x11->window;
  touched_ = XInternAtom(display, server_time_property, False);
  // The notices of the window's properties come to this program.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window_, &attributes) != 0 &&
      (attributes.your_event_mask & PropertyChangeMask) == 0) {
    // XSelectInput replaces this client's whole mask, so the bits already selected are kept;
    // without them SDL would lose its events.
    XSelectInput(display, window_, attributes.your_event_mask | PropertyChangeMask);
  }
  // SDL_EventState returns the state from before the call, which tells the destructor whether to
  // disable these events again.
  handed_over_before_ = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE) == SDL_ENABLE;
}

XServerTime::~XServerTime() {
  if (available() && !handed_over_before_) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

// Needs available(), as display_ is used unchecked.
std::uint32_t XServerTime::now() const {
  auto* display = static_cast<Display*>(display_);
  // Appending nothing changes nothing, but the server still tells of it,
  // with its time.
  static constexpr unsigned char nothing[1] = {0};
  XChangeProperty(display, window_, touched_, XA_CARDINAL, 8, PropModeAppend, nothing, 0);
  Notice wanted{window_, touched_};
  XEvent notice;
  // Sends the buffered request, then blocks until the matching notice comes; other events stay
  // queued in order for SDL.
  XIfEvent(display, &notice, is_notice, reinterpret_cast<XPointer>(&wanted));
  return static_cast<std::uint32_t>(notice.xproperty.time);
}

void XServerTime::note(const SDL_Event& event) {
  if (!available() || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // Keys count on any window of the program; clicks on this one alone.
  if (x.type == KeyPress) input_time_ = static_cast<std::uint32_t>(x.xkey.time);
  if (x.type == ButtonPress && x.xany.window == window_) input_time_ = static_cast<std::uint32_t>(x.xbutton.time);
}

// The exchange leaves it empty, so a second call without a new press gives none.
std::optional<std::uint32_t> XServerTime::take_input_time() { return std::exchange(input_time_, std::nullopt); }

}  // namespace nurax::platform
