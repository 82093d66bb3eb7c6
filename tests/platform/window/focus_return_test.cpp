// The keyboard focus around a pixel window on an X server without a window
// manager (an Xvfb), where SDL hands a window it shows the focus itself and
// nothing hands it on when that window goes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/window/pixel_window.h"
#include "platform/window/private_display.h"

// Last: Xlib's macros (None, Bool) would break the headers after it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace nurax::platform {
namespace {

TEST(FocusReturn, APixelWindowGivesTheKeyboardBackToTheWindowThatHadIt) {
  NURAX_USE_PRIVATE_DISPLAY();
  const std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> game(
      SDL_CreateWindow("Game", 0, 0, 200, 150, SDL_WINDOW_SHOWN), SDL_DestroyWindow);
  ASSERT_NE(game, nullptr) << SDL_GetError();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(game.get(), &info), SDL_TRUE) << SDL_GetError();
  if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not on X";
  Display* display = info.info.x11.display;
  const ::Window game_window = info.info.x11.window;
  // As SDL gives it where no window manager runs.
  XSetInputFocus(display, game_window, RevertToNone, CurrentTime);
  XSync(display, False);
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  ASSERT_EQ(focus, game_window);

  { const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80); }
  XGetInputFocus(display, &focus, &revert);
  EXPECT_EQ(focus, game_window);

  // The box given the focus to revert to the pointer, as a window manager
  // (or a test's hand) gives it: X leaves it at the pointer root as the box
  // goes, which is no window's.
  {
    const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80);
    ::Window box_window = None;
    XGetInputFocus(display, &box_window, &revert);
    ASSERT_NE(box_window, game_window);
    XSetInputFocus(display, box_window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
  }
  XGetInputFocus(display, &focus, &revert);
  EXPECT_EQ(focus, game_window);

  // A window that went while the box showed: the keyboard follows the
  // pointer.
  {
    const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80);
    SDL_HideWindow(game.get());
    XSync(display, False);
  }
  XGetInputFocus(display, &focus, &revert);
  EXPECT_EQ(focus, static_cast<::Window>(PointerRoot));
}

}  // namespace
}  // namespace nurax::platform
