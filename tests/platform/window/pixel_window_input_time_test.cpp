// The keys of a pixel window's first moment, and the time of a key it reads
// late, on an X server of the test's own: the key goes to the window that
// has the focus, and the box a start shows takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/window/pixel_window.h"
#include "platform/window/private_display.h"

// Last: Xlib's macros (None, Bool) would break the headers after it.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace nurax::platform {
namespace {

// Keys and clicks of a window's first moment are dropped: at once, a frame
// later, just before the moment ends; from its end on, and long after, they
// count; input from before the window is not its; the clock's wrap does not
// hold the window.
TEST(PixelWindowFirstMoment, InputCountsFromTheEndOfTheWindowsFirstMoment) {
  constexpr std::uint32_t moment = PixelWindow::first_moment_ms;
  struct Case {
    std::uint32_t shown;
    std::uint32_t time;
    bool counts;
  };
  const Case cases[] = {
      {4000, 4000, false}, {4000, 4016, false}, {4000, 4000 + moment - 1, false}, {4000, 4000 + moment, true},
      {4000, 64000, true}, {4000, 3990, false}, {0xFFFFFFFFu - 10, 5, false},     {0xFFFFFFFFu - 10, moment, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelWindow::after_first_moment(c.time, c.shown), c.counts) << c.shown << " " << c.time;
  }
}

// The X window of the title on the display, or None.
::Window window_titled(Display* display, const char* title) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  ::Window found = None;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
  for (unsigned i = 0; i < count && found == None; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

void ExpectTheFirstMomentsKeyDropped(bool behind) {
  const std::unique_ptr<Display, int (*)(Display*)> hands(XOpenDisplay(test::private_display_name().c_str()),
                                                          XCloseDisplay);
  ASSERT_NE(hands, nullptr);
  const auto press = [&hands](KeySym key) {
    const KeyCode code = XKeysymToKeycode(hands.get(), key);
    XTestFakeKeyEvent(hands.get(), code, True, 0);
    XTestFakeKeyEvent(hands.get(), code, False, 0);
    XSync(hands.get(), False);
  };

  const std::unique_ptr<PixelWindow> game = PixelWindow::open("Game", 200, 150);
  ASSERT_NE(game, nullptr);
  const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80);
  ASSERT_NE(box, nullptr);
  if (behind) {
    const ::Window behind_box = window_titled(hands.get(), "Game");
    ASSERT_NE(behind_box, static_cast<::Window>(None));
    XSetInputFocus(hands.get(), behind_box, RevertToPointerRoot, CurrentTime);
  }
  press(XK_Return);
  // The window's clock once the server has taken the key: another window's
  // coming, read on it.
  const std::uint32_t sent_by = PixelWindow::open("Later", 40, 30)->shown_time();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  if (behind) {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(hands.get(), &focus, &revert);
    ASSERT_EQ(focus, window_titled(hands.get(), "Game")) << "the keyboard is not on the window behind the box";
  }
  press(XK_Escape);

  std::optional<PixelWindowEvent> key;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!key && std::chrono::steady_clock::now() < deadline) {
    if (std::optional<PixelWindowEvent> event = box->poll(); event && event->kind == PixelWindowEvent::Kind::key) {
      key = event;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(key.has_value()) << "no key reached the window";
  EXPECT_TRUE(PixelWindow::after_first_moment(key->time, box->shown_time()));
  // Held up itself before sending Return, the test cannot tell.
  if (!PixelWindow::after_first_moment(sent_by, box->shown_time())) {
    EXPECT_EQ(key->key, PixelWindowEvent::Key::escape)
        << "shown " << box->shown_time() << ", key " << key->time << ", Return sent by " << sent_by;
  }
}

// A process held up a moment on a loaded machine reads a key late: the key
// keeps the server's time of its coming, so a key of the window's first
// moment is dropped however late it is read, where SDL's own stamp would
// tell when it was read and let it answer. The same where the keyboard is
// on another window of the program's behind the box (without a window
// manager another program may put it there): the box takes the key.
TEST(PixelWindowInputTime, AKeyOfTheFirstMomentReadLateIsStillDropped) {
  NURAX_USE_PRIVATE_DISPLAY();
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "the keyboard on the program's window behind the box" : "the keyboard on the box");
    ExpectTheFirstMomentsKeyDropped(behind);
  }
}

}  // namespace
}  // namespace nurax::platform
