// The time of a key a pixel window reads late, on an X server of the test's
// own: the key goes to the window that has the focus, and the box a start
// shows takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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

// A process held up a moment on a loaded machine reads a key late: the key
// keeps the server's time of its coming, which falls in the window's first
// moment, where SDL's own stamp would tell when it was read.
TEST(PixelWindowInputTime, AKeyReadLateKeepsTheTimeItCame) {
  NURAX_USE_PRIVATE_DISPLAY();
  const std::unique_ptr<Display, int (*)(Display*)> hands(XOpenDisplay(test::private_display_name().c_str()),
                                                          XCloseDisplay);
  ASSERT_NE(hands, nullptr);

  const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80);
  ASSERT_NE(box, nullptr);
  const KeyCode enter = XKeysymToKeycode(hands.get(), XK_Return);
  XTestFakeKeyEvent(hands.get(), enter, True, 0);
  XTestFakeKeyEvent(hands.get(), enter, False, 0);
  XSync(hands.get(), False);
  // The window's clock once the server has taken the key: another window's
  // coming, read on it.
  const std::uint32_t sent_by = PixelWindow::open("Later", 40, 30)->shown_time();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));

  std::optional<PixelWindowEvent> key;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!key && std::chrono::steady_clock::now() < deadline) {
    if (std::optional<PixelWindowEvent> event = box->poll(); event && event->kind == PixelWindowEvent::Kind::key) {
      key = event;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(key.has_value()) << "the key never reached the window";
  EXPECT_EQ(key->key, PixelWindowEvent::Key::enter);
  // Between the window's coming and the key's taking, not when it was read.
  EXPECT_LE(key->time - box->shown_time(), sent_by - box->shown_time())
      << "shown " << box->shown_time() << ", key " << key->time << ", sent by " << sent_by;
}

}  // namespace
}  // namespace nurax::platform
