/*
 * Checks that the work area SystemParametersInfoA gives for SPI_GETWORKAREA equals the usable
 * bounds SDL reports for the display holding a newly created window, and that the query fails when
 * it gets no rectangle to fill.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/display.h"
#include "platform/window/requires_display.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

LRESULT plain_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(WorkAreaTest, IsTheUsableAreaOfTheWindowsDisplay) {
  NURAX_REQUIRE_DISPLAY();
  WNDCLASSW window_class;
  window_class.lpfnWndProc = plain_procedure;
  window_class.lpszClassName = L"WorkAreaWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"WorkAreaWindow", L"Area", WS_POPUP | WS_BORDER, 10, 10, 320, 200, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const int display = SDL_GetWindowDisplayIndex(sdl_window_of(window));
  ASSERT_GE(display, 0);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(display, &usable), 0);

  RECT area{};
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  // SDL gives a corner and a size while RECT holds edges, so the size is added: x 100 with w 800
  // makes a right edge of 900.
  EXPECT_EQ(area, (RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}));
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
  DestroyWindow(window);
}

}  // namespace
}  // namespace nurax::platform
