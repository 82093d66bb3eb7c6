/*
 * Runs the window layer against a live SDL display and checks what the Win32-style calls report
 * back. The fixture opens a new window for each test, and its procedure records each message in a
 * shared list before default handling. Several tests push hand-made SDL events through the
 * fixture, which pumps the queue dry, and then compare the recorded message numbers. Others call
 * window, cursor, capture, clipboard or text input functions directly and read the state back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/clipboard.h"
#include "platform/window/keyboard.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/pixel_window.h"
#include "platform/window/requires_display.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace nurax::platform {
namespace {

std::vector<MSG> g_display_seen;

// Recording comes before the default handling, so a message that DefWindowProcW triggers from
// inside this call lands after its cause in the list.
LRESULT main_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  g_display_seen.push_back(MSG{window, message, wparam, lparam, 0, {}});
  return DefWindowProcW(window, message, wparam, lparam);
}

class WindowDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NURAX_REQUIRE_DISPLAY();
    // The static initialiser runs once per process, so later tests reuse the registered class. A
    // failed registration is remembered too and stops each later test at the assertion.
    static const bool registered = [] {
      WNDCLASSW window_class;
      window_class.style = CS_DBLCLKS;
      window_class.lpfnWndProc = main_procedure;
      window_class.lpszClassName = L"MainWindow";
      return RegisterClassW(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindowExW(0, L"MainWindow", L"Ostrel", WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU, 64, 64, 800,
                              600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Drops whatever creation sent to the procedure, so a test sees only messages it caused
    // itself.
    g_display_seen.clear();
  }
  void TearDown() override {
    // GoogleTest calls this even when SetUp stopped early, with window_ still null, and the close
    // test has already destroyed its window by now.
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  // Feeds an SDL event as the window system would deliver it.
  void deliver(SDL_Event event) {
    // SDL copies the event into its queue, so the local may go away. The loop then runs until no
    // message is left, which lets callers check results as soon as this returns.
    SDL_PushEvent(&event);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  // Both bounds are inclusive, and arrival order and repeats are kept. Passing the same number
  // twice counts a single message.
  std::vector<UINT> seen_numbers(UINT first, UINT last) const {
    std::vector<UINT> out;
    for (const MSG& m : g_display_seen) {
      if (m.message >= first && m.message <= last) out.push_back(m.message);
    }
    return out;
  }

  HWND window_ = nullptr;
};

TEST_F(WindowDisplayTest, AWindowOfTheAskedClientSizeOpens) {
  RECT client;
  ASSERT_TRUE(GetClientRect(window_, &client));
  // The full 800 by 600 is client area although the style asks for a border and frame, so those
  // must not be taken out of the requested size.
  EXPECT_EQ(client, (RECT{0, 0, 800, 600}));
  EXPECT_NE(sdl_window_of(window_), nullptr);
  EXPECT_FALSE(is_full_screen(window_));
  // Not yet shown: the placement still reads normal, only visibility tells.
  WINDOWPLACEMENT placement;
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_FALSE(IsWindowVisible(window_));
  ShowWindow(window_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(window_));
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  // Only the width is compared, since the window system may choose another position.
  EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 800);
}

TEST_F(WindowDisplayTest, KeysReachTheProcedureAndTheKeyTable) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(sdl_window_of(window_));
  e.key.keysym.sym = SDLK_LSHIFT;
  e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
  deliver(e);
  // The high bit means the key is down. One left shift event has to show under both the general
  // and the left-hand key code.
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
  e.type = SDL_KEYUP;
  deliver(e);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(seen_numbers(WM_KEYDOWN, WM_KEYUP), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(WindowDisplayTest, LeaveAndHoverComeOnlyWhenTracked) {
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.windowID = SDL_GetWindowID(sdl_window_of(window_));
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  deliver(leave);
  EXPECT_TRUE(seen_numbers(WM_MOUSELEAVE, WM_MOUSELEAVE).empty());

  TRACKMOUSEEVENT track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = window_;
  track.dwHoverTime = 1;
  ASSERT_TRUE(TrackMouseEvent(&track));
  SDL_Delay(5);
  // An empty event carries no input and only makes the queue run, after the 5 ms wait has
  // outlasted the 1 ms hover time.
  deliver(SDL_Event{});
  EXPECT_EQ(seen_numbers(WM_MOUSEHOVER, WM_MOUSEHOVER).size(), 1u);
  // The hover that already fired must not use up the leave request made in the same call.
  deliver(leave);
  deliver(leave);  // used up by the first
  EXPECT_EQ(seen_numbers(WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(WindowDisplayTest, CloseFromTheWindowSystemDestroysByDefault) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(sdl_window_of(window_));
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  deliver(close);
  EXPECT_FALSE(IsWindow(window_));
  // WM_DESTROY has the lower number, so it is the first bound, while the expected list is in
  // arrival order. Move, size, focus and paint messages lie between the two and would fail the
  // comparison.
  EXPECT_EQ(seen_numbers(WM_DESTROY, WM_CLOSE), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowDisplayTest, FullScreenCoversTheDesktopAndReturns) {
  ASSERT_TRUE(set_full_screen(window_, true));
  EXPECT_TRUE(is_full_screen(window_));
  ASSERT_TRUE(set_full_screen(window_, false));
  EXPECT_FALSE(is_full_screen(window_));
}

TEST_F(WindowDisplayTest, CursorsAndCapture) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  // One bit per pixel makes 4 bytes a row for 32 rows. With the AND plane all zero, a set XOR bit
  // is white and a clear one black, so 0x80 whitens just the top left pixel.
  const std::uint8_t and_plane[32 * 4] = {};
  std::uint8_t xor_plane[32 * 4] = {};
  xor_plane[0] = 0x80;
  HCURSOR custom = CreateCursor(nullptr, 11, 4, 32, 32, and_plane, xor_plane);
  ASSERT_NE(custom, nullptr);
  SetCursor(custom);
  EXPECT_EQ(GetCursor(), custom);
  EXPECT_EQ(SetCursor(arrow), custom);
  EXPECT_TRUE(DestroyCursor(custom));
  EXPECT_FALSE(DestroyCursor(arrow));  // system cursors stay
  // The display count starts at 0, so hiding gives -1 and showing brings it back, leaving it
  // balanced.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);

  SetCapture(window_);
  EXPECT_EQ(GetCapture(), window_);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace nurax::platform

namespace nurax::platform {
namespace {

TEST_F(WindowDisplayTest, TheClipboardCarriesNarrowAndWideText) {
  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_FALSE(OpenClipboard(window_));  // open already
  EmptyClipboard();
  const char narrow[] = "caf\xC3\xA9";
  // The size is in bytes and includes the terminator, here 6, as the accented letter takes two
  // bytes in UTF-8.
  ASSERT_TRUE(SetClipboardData(CF_TEXT, narrow, sizeof narrow));
  EXPECT_STREQ(static_cast<const char*>(GetClipboardData(CF_TEXT)), narrow);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GetClipboardData(CF_UNICODETEXT))), L"caf\u00E9");
  const wchar_t wide[] = L"\u041E\u0441\u0442\u0440\u0435\u043B";
  ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, wide, sizeof wide));
  // The narrow text must follow the newly set wide text, not the earlier narrow one: six Cyrillic
  // letters become twelve bytes.
  EXPECT_STREQ(static_cast<const char*>(GetClipboardData(CF_TEXT)), "\xD0\x9E\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD0\xBB");
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

// A box the program shows in a window of its own must leave the game's
// window able to take typed letters: text input is one switch for the
// process, and closing the box used to turn it off for good.
TEST_F(WindowDisplayTest, APixelWindowLeavesTheProgramsTypingAsItFoundIt) {
  // Both starting states are needed, because a box that always left typing on would pass the first
  // round alone.
  for (const bool typing : {true, false}) {
    SCOPED_TRACE(typing ? "typing on" : "typing off");
    if (typing) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    {
      const std::unique_ptr<PixelWindow> box = PixelWindow::open("Box", 120, 80);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(SDL_IsTextInputActive());  // the box takes typed text
    }
    // The inner scope has ended, so the box is already destroyed here.
    EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, typing);
  }
  // The last round ends with typing off, which would otherwise carry over into later tests.
  SDL_StartTextInput();
}

}  // namespace
}  // namespace nurax::platform
