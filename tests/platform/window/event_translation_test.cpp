/*
 * Feeds hand-built SDL events to an EventTranslator and compares the window messages it produces.
 * Each table case is a sequence of events: the earlier ones build up state such as a held key, a
 * pressed button or the mouse position, and only the messages of the last one are compared. The
 * translator learns about windows through a callback from SDL window number to TranslationTarget,
 * so the tests need no display and no real window.
 */
#include "platform/window/event_translation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace nurax::platform {
namespace {

// Stamped on each event by the helpers below; the table test's callback knows no other number.
constexpr Uint32 window_id = 7;
// A made-up handle that is only compared, never used as a window.
HWND const fake_window = reinterpret_cast<HWND>(std::uintptr_t{0x1000});

// The modifier field of the event stays zero. A case shows a held Alt, Ctrl or Shift by an earlier
// key-down event, which the translator has to remember.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = window_id;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat;
  return e;
}
SDL_Event down(SDL_Keycode sym, SDL_Scancode scancode) { return key(SDL_KEYDOWN, sym, scancode); }
SDL_Event up(SDL_Keycode sym, SDL_Scancode scancode) { return key(SDL_KEYUP, sym, scancode); }

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window_id;
  // Copies at most one byte less than the array holds; the zeroed event supplies the terminator
  // even when the text is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// clicks is SDL's running count of quick clicks, so 1 is a single press and 2 the second press of
// a double click.
SDL_Event button(Uint32 type, Uint8 which, Uint8 clicks, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window_id;
  e.button.button = which;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_id;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window_id;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// data1 and data2 depend on the event: width and height for a size change, x and y for a move.
SDL_Event window_event(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window_id;
  e.window.event = static_cast<Uint8>(id);
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The window and the time are left out because they are the same for each expected message and are
// checked in the loop.
struct Expected {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Case {
  const char* label;
  std::vector<SDL_Event> events;
  std::vector<Expected> messages;  // of the last event only
};

constexpr LPARAM alt_down_flag = KF_ALTDOWN_BIT;
// A release reports both that the key was down before and that it is now going up.
constexpr LPARAM key_up_flags = KF_REPEAT_BIT | KF_UP_BIT;
// The low word is a repeat count of 1 and the scan code starts at bit 16, so scan(0x1E) is
// 0x1E0001.
constexpr LPARAM scan(LPARAM code) { return 1 | (code << 16); }

TEST(EventTranslation, EventsBecomeTheMessagesOfTheOriginalSystem) {
  // Printable characters come from SDL's text events, so the plain letter gives only a WM_KEYDOWN,
  // while Return, Backspace, Ctrl+C and Alt+R bring their character along with the key. Alt turns
  // a key into its system form; Ctrl with Alt turns it back to a plain one that still carries the
  // Alt flag. Text gives one WM_CHAR per code point, so U+1F600 stays a single message and not a
  // surrogate pair. A wheel notch is 120 in the high word: two notches towards the user are -240,
  // which is 0xFF10 in 16 bits.
  const Case cases[] = {
      {"letter", {down(SDLK_a, SDL_SCANCODE_A)}, {{WM_KEYDOWN, 'A', scan(0x1E)}}},
      {"letter released", {up(SDLK_a, SDL_SCANCODE_A)}, {{WM_KEYUP, 'A', scan(0x1E) | key_up_flags}}},
      {"auto-repeat", {key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 1)}, {{WM_KEYDOWN, 'A', scan(0x1E) | KF_REPEAT_BIT}}},
      {"digit", {down(SDLK_7, SDL_SCANCODE_7)}, {{WM_KEYDOWN, '7', scan(0x08)}}},
      {"F1", {down(SDLK_F1, SDL_SCANCODE_F1)}, {{WM_KEYDOWN, 0x70, scan(0x3B)}}},
      {"F12", {down(SDLK_F12, SDL_SCANCODE_F12)}, {{WM_KEYDOWN, 0x7B, scan(0x58)}}},
      {"Return with its character",
       {down(SDLK_RETURN, SDL_SCANCODE_RETURN)},
       {{WM_KEYDOWN, VK_RETURN, scan(0x1C)}, {WM_CHAR, 13, scan(0x1C)}}},
      {"Backspace with its character",
       {down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
       {{WM_KEYDOWN, VK_BACK, scan(0x0E)}, {WM_CHAR, 8, scan(0x0E)}}},
      {"right Shift is Shift", {down(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)}, {{WM_KEYDOWN, VK_SHIFT, scan(0x36)}}},
      {"right Control is extended",
       {down(SDLK_RCTRL, SDL_SCANCODE_RCTRL)},
       {{WM_KEYDOWN, VK_CONTROL, scan(0x1D) | (LPARAM{1} << 24)}}},
      {"Alt alone is a system key",
       {down(SDLK_LALT, SDL_SCANCODE_LALT)},
       {{WM_SYSKEYDOWN, VK_MENU, scan(0x38) | alt_down_flag}}},
      {"Alt released is a system key",
       {down(SDLK_LALT, SDL_SCANCODE_LALT), up(SDLK_LALT, SDL_SCANCODE_LALT)},
       {{WM_SYSKEYUP, VK_MENU, scan(0x38) | alt_down_flag | key_up_flags}}},
      {"Alt+Enter",
       {down(SDLK_LALT, SDL_SCANCODE_LALT), down(SDLK_RETURN, SDL_SCANCODE_RETURN)},
       {{WM_SYSKEYDOWN, VK_RETURN, scan(0x1C) | alt_down_flag}, {WM_SYSCHAR, 13, scan(0x1C) | alt_down_flag}}},
      {"Alt+R",
       {down(SDLK_LALT, SDL_SCANCODE_LALT), down(SDLK_r, SDL_SCANCODE_R)},
       {{WM_SYSKEYDOWN, 'R', scan(0x13) | alt_down_flag}, {WM_SYSCHAR, 'r', scan(0x13) | alt_down_flag}}},
      {"Alt+F4",
       {down(SDLK_LALT, SDL_SCANCODE_LALT), down(SDLK_F4, SDL_SCANCODE_F4)},
       {{WM_SYSKEYDOWN, VK_F4, scan(0x3E) | alt_down_flag}}},
      {"text while Alt is held is left to the system keys", {down(SDLK_LALT, SDL_SCANCODE_LALT), text("r")}, {}},
      {"Ctrl+Alt+D is a plain key",
       {down(SDLK_LCTRL, SDL_SCANCODE_LCTRL), down(SDLK_LALT, SDL_SCANCODE_LALT), down(SDLK_d, SDL_SCANCODE_D)},
       {{WM_KEYDOWN, 'D', scan(0x20) | alt_down_flag}}},
      {"Ctrl+C gives its control character",
       {down(SDLK_LCTRL, SDL_SCANCODE_LCTRL), down(SDLK_c, SDL_SCANCODE_C)},
       {{WM_KEYDOWN, 'C', scan(0x2E)}, {WM_CHAR, 3, scan(0x2E)}}},
      {"F10 is a system key", {down(SDLK_F10, SDL_SCANCODE_F10)}, {{WM_SYSKEYDOWN, 0x79, scan(0x44)}}},
      {"a key without a code", {down(SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY)}, {}},
      {"text", {text("h\xC3\xA9")}, {{WM_CHAR, 'h', 1}, {WM_CHAR, 0xE9, 1}}},
      {"text beyond 16 bits", {text("\xF0\x9F\x98\x80")}, {{WM_CHAR, 0x1F600, 1}}},
      {"move", {motion(10, 20)}, {{WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)}}},
      {"left press",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4)},
       {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)}}},
      {"double click",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 3, 4),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 3, 4)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4)}}},
      {"a third click is a press again",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 5, 6)},
       {{WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6)}}},
      {"release while another button is down",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 0, 0), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 0, 0),
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, -2, 9)},
       {{WM_MBUTTONUP, MK_LBUTTON, MAKELPARAM(-2, 9)}}},
      {"move with Shift and a button",
       {down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 0, 0), motion(1, 2)},
       {{WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(1, 2)}}},
      {"wheel away, at the cursor's screen position",
       {motion(10, 20), wheel(1)},
       {{WM_MOUSEWHEEL, WPARAM{120} << 16, MAKELPARAM(110, 220)}}},
      {"wheel towards, two notches", {wheel(-2)}, {{WM_MOUSEWHEEL, WPARAM{0xFF10} << 16, MAKELPARAM(100, 200)}}},
      {"focus gained",
       {window_event(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {{WM_ACTIVATEAPP, TRUE, 0}, {WM_NCACTIVATE, TRUE, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_SETFOCUS, 0, 0}}},
      {"focus lost",
       {window_event(SDL_WINDOWEVENT_FOCUS_LOST)},
       {{WM_NCACTIVATE, FALSE, 0}, {WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATEAPP, FALSE, 0}, {WM_KILLFOCUS, 0, 0}}},
      {"minimised",
       {window_event(SDL_WINDOWEVENT_MINIMIZED)},
       {{WM_MOVE, 0, MAKELPARAM(-32000, -32000)}, {WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"restored",
       {window_event(SDL_WINDOWEVENT_RESTORED)},
       {{WM_MOVE, 0, MAKELPARAM(100, 200)}, {WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)}}},
      {"resized",
       {window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768)},
       {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768)}}},
      {"moved", {window_event(SDL_WINDOWEVENT_MOVED, 64, 48)}, {{WM_MOVE, 0, MAKELPARAM(64, 48)}}},
      {"shown", {window_event(SDL_WINDOWEVENT_SHOWN)}, {{WM_MOVE, 0, MAKELPARAM(100, 200)}}},
      {"hidden", {window_event(SDL_WINDOWEVENT_HIDDEN)}, {{WM_MOVE, 0, MAKELPARAM(100, 200)}}},
      {"mouse left", {window_event(SDL_WINDOWEVENT_LEAVE)}, {{WM_MOUSELEAVE, 0, 0}}},
      {"exposed", {window_event(SDL_WINDOWEVENT_EXPOSED)}, {{WM_PAINT, 0, 0}}},
      {"close", {window_event(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh translator per case keeps held keys, buttons and the mouse position from leaking
    // into the next one.
    EventTranslator translator([](std::uint32_t id) {
      // The target takes double clicks, has its origin at (100, 200) and is 800 by 600. The wheel
      // cases rest on the origin: a mouse at (10, 20) in the window is reported at (110, 220), and
      // with no motion before it the wheel is at (100, 200). Restoring reports this position and
      // size. Other numbers get an empty target.
      return id == window_id ? TranslationTarget{fake_window, true, {100, 200}, {800, 600}} : TranslationTarget{};
    });
    std::vector<MSG> out;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      // Clearing before each event leaves just the messages of the last one, while the translator
      // keeps the state from all of them.
      out.clear();
      translator.translate(c.events[i], 1234, out);
    }
    // Must stop the test on a mismatch, since the loop below indexes both lists by the size of
    // out.
    ASSERT_EQ(out.size(), c.messages.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(out[i].hwnd, fake_window);
      EXPECT_EQ(out[i].message, c.messages[i].message);
      EXPECT_EQ(out[i].wParam, c.messages[i].wparam);
      EXPECT_EQ(out[i].lParam, c.messages[i].lparam);
      // The time handed to translate must come back in each message.
      EXPECT_EQ(out[i].time, 1234u);
    }
  }
}

TEST(EventTranslation, DoubleClicksNeedTheClassStyleAndEventsNeedAWindow) {
  // The false says that the window's class did not ask for double clicks.
  EventTranslator plain([](std::uint32_t) { return TranslationTarget{fake_window, false, {}, {}}; });
  std::vector<MSG> out;
  plain.translate(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 1, 1), 0, out);
  ASSERT_EQ(out.size(), 1u);
  // The second click of a pair arrives as an ordinary press here, where the table's window gets
  // WM_LBUTTONDBLCLK.
  EXPECT_EQ(out[0].message, WM_LBUTTONDOWN);

  // An empty target stands for an SDL number without a window. Both a key and a close request for
  // it must vanish without a message.
  EventTranslator unknown([](std::uint32_t) { return TranslationTarget{}; });
  out.clear();
  unknown.translate(down(SDLK_a, SDL_SCANCODE_A), 0, out);
  unknown.translate(window_event(SDL_WINDOWEVENT_CLOSE), 0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace nurax::platform
