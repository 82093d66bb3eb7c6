/*
 * Turns SDL events into the MSG records of a Windows program, appended to the caller's list.
 * translate picks a handler by event type, and each handler asks lookup_ for the window and adds
 * nothing when there is none. Modifiers, buttons and the last mouse position carry over from one
 * event to the next, so events must arrive in the order SDL reported them. Characters come from
 * two places that must not overlap: key() makes those of control keys and of Ctrl or Alt letters,
 * text() the ones SDL sends as text.
 */
#include "platform/window/event_translation.h"

#include <SDL.h>

#include "platform/window/keyboard.h"
#include "platform/window/messages.h"
#include "platform/window/utf8.h"
#include "platform/window/virtual_keys.h"

namespace nurax::platform {
namespace {

// Mouse messages pass their screen point; the others leave pt at its default.
MSG message(HWND window, UINT number, WPARAM wparam, LPARAM lparam, DWORD time, POINT pt = {}) {
  return MSG{window, number, wparam, lparam, time, pt};
}

// The character a key gives on its own, for keys SDL sends no text for.
WPARAM control_character(UINT vk) {
  switch (vk) {
    case VK_RETURN:
      return 13;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

void EventTranslator::translate(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(event, time, out);
      break;
    case SDL_TEXTINPUT:
      text(event, time, out);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      mouse(event, time, out);
      break;
    case SDL_WINDOWEVENT:
      window(event, time, out);
      break;
    default:
      break;
  }
}

void EventTranslator::key(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  const SDL_KeyboardEvent& k = event.key;
  const bool down = event.type == SDL_KEYDOWN;
  const TranslationTarget target = lookup_(k.windowID);
  // Modifiers are kept from the key events themselves (they also label mouse messages).
  switch (k.keysym.sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      shift_ = down;
      break;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      control_ = down;
      break;
    case SDLK_LALT:
    case SDLK_RALT:
      alt_ = down;
      break;
    default:
      break;
  }
  const KeyCode code = key_code_of(k.keysym.sym, k.keysym.scancode);
  // Comes after the modifiers are noted, so a Shift pressed over an unknown window still counts
  // for later events.
  if (target.window == nullptr || code.vk == 0) return;
  // Alt (without Ctrl, which makes it AltGr) and F10 make system keys;
  // releasing Alt itself is a system key too.
  const bool alt_held = alt_ || (!down && code.vk == VK_MENU);
  // When Alt is released, the switch above has already cleared alt_, hence the separate VK_MENU
  // test in alt_held. VK_F1 + 9 is F10, a system key whatever the modifiers.
  const bool system = (alt_held && !control_) || code.vk == VK_F1 + 9;
  // The low 16 bits are the repeat count, here 1, and the scan code starts at bit 16: scan code
  // 0x1C gives 0x001C0001, or 0x011C0001 for an extended key.
  LPARAM lparam = 1 | static_cast<LPARAM>(code.scan_code << 16);
  if (code.extended) lparam |= LPARAM{1} << 24;
  if (alt_held) lparam |= KF_ALTDOWN_BIT;
  // This bit says the key was already down, which holds for a repeat and for every release.
  if (!down || k.repeat != 0) lparam |= KF_REPEAT_BIT;
  if (!down) lparam |= KF_UP_BIT;
  const UINT number = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  out.push_back(message(target.window, number, code.vk, lparam, time));
  if (!down) return;

  // Characters SDL gives no text for, as the system's key translation makes them.
  const LPARAM char_lparam = lparam & ~KF_UP_BIT;
  const bool letter = code.vk >= 'A' && code.vk <= 'Z';
  // Ctrl with a letter gives the codes 1 to 26: for Ctrl+C, 'C' - 'A' + 1 = 3.
  if (control_ && !alt_) {
    if (letter) out.push_back(message(target.window, WM_CHAR, code.vk - 'A' + 1, char_lparam, time));
    return;
  }
  if (alt_ && !control_) {
    if (letter) {
      // Virtual key codes of letters are upper case, so without Shift they are lowered: for Alt+F,
      // 0x46 - 0x41 + 0x61 = 0x66, 'f'.
      const WPARAM c = shift_ ? code.vk : code.vk - 'A' + 'a';
      out.push_back(message(target.window, WM_SYSCHAR, c, char_lparam, time));
    } else if (code.vk == VK_RETURN) {
      out.push_back(message(target.window, WM_SYSCHAR, 13, char_lparam, time));
    }
    return;
  }
  // Reached with neither Ctrl nor Alt, or with both. Printable keys give 0 here because their
  // SDL_TEXTINPUT event brings the character; sending one now would type it twice.
  if (const WPARAM c = control_character(code.vk); c != 0) {
    out.push_back(message(target.window, WM_CHAR, c, char_lparam, time));
  }
}

// Text passes when Ctrl and Alt are both up, or both down as with AltGr.
void EventTranslator::text(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  // With Ctrl or Alt alone the key messages above already gave the characters.
  if (control_ != alt_) return;
  const TranslationTarget target = lookup_(event.text.windowID);
  if (target.window == nullptr) return;
  // One WM_CHAR for each wide character, with a repeat count of 1 and no scan code. The cast
  // through 32 unsigned bits keeps a signed wchar_t from being sign-extended into a wider WPARAM.
  for (wchar_t c : wide_from_utf8(event.text.text)) {
    out.push_back(message(target.window, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint32_t>(c)), 1, time));
  }
}

// buttons_ already holds MK_ flags, so the modifiers are simply added to it.
WPARAM EventTranslator::mouse_keys() const {
  WPARAM keys = buttons_;
  if (shift_) keys |= MK_SHIFT;
  if (control_) keys |= MK_CONTROL;
  return keys;
}

void EventTranslator::mouse(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  if (event.type == SDL_MOUSEWHEEL) {
    const SDL_MouseWheelEvent& w = event.wheel;
    const TranslationTarget target = lookup_(w.windowID);
    // A purely horizontal scroll has y == 0 and makes no message.
    if (target.window == nullptr || w.y == 0) return;
    // SDL reports flipped wheels with the sign reversed; negating restores the usual direction.
    const int steps = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    // A signed amount for the high word of wparam: one step up is 120, 0x0078, and one step down
    // is -120, 0xFF88. The unsigned type keeps the sign out of the bits above that word.
    const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(steps * 120));
    // Unlike the other mouse messages, the wheel's lparam is in screen coordinates. The last known
    // position is used: (10, 20) in a client area at (100, 50) gives (110, 70).
    const POINT screen{mouse_.x + target.origin.x, mouse_.y + target.origin.y};
    out.push_back(message(target.window, WM_MOUSEWHEEL, (WPARAM{delta} << 16) | mouse_keys(),
                          MAKELPARAM(screen.x, screen.y), time, screen));
    return;
  }
  if (event.type == SDL_MOUSEMOTION) {
    const SDL_MouseMotionEvent& m = event.motion;
    const TranslationTarget target = lookup_(m.windowID);
    // Mouse events that SDL makes up from touches are dropped and leave mouse_ as it was.
    if (target.window == nullptr || m.which == SDL_TOUCH_MOUSEID) return;
    mouse_ = {m.x, m.y};
    out.push_back(message(target.window, WM_MOUSEMOVE, mouse_keys(), MAKELPARAM(m.x, m.y), time,
                          {m.x + target.origin.x, m.y + target.origin.y}));
    return;
  }
  const SDL_MouseButtonEvent& b = event.button;
  const TranslationTarget target = lookup_(b.windowID);
  if (target.window == nullptr || b.which == SDL_TOUCH_MOUSEID) return;
  // Each button's messages have consecutive numbers, so the others follow from this one: up is +
  // 1, double click + 2. For the left button that is 0x0201, 0x0202 and 0x0203.
  UINT down_message = 0;
  std::uint32_t flag = 0;
  switch (b.button) {
    case SDL_BUTTON_LEFT:
      down_message = WM_LBUTTONDOWN, flag = MK_LBUTTON;
      break;
    case SDL_BUTTON_RIGHT:
      down_message = WM_RBUTTONDOWN, flag = MK_RBUTTON;
      break;
    case SDL_BUTTON_MIDDLE:
      down_message = WM_MBUTTONDOWN, flag = MK_MBUTTON;
      break;
    default:
      return;
  }
  mouse_ = {b.x, b.y};
  UINT number = 0;
  // buttons_ changes before mouse_keys() is read below: a press message includes its own button, a
  // release message does not.
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    buttons_ |= flag;
    // Each second click of a run is a double click (down, up, double, up).
    number = target.double_clicks && b.clicks >= 2 && b.clicks % 2 == 0 ? down_message + 2 : down_message;
  } else {
    buttons_ &= ~flag;
    number = down_message + 1;
  }
  out.push_back(message(target.window, number, mouse_keys(), MAKELPARAM(b.x, b.y), time,
                        {b.x + target.origin.x, b.y + target.origin.y}));
}

void EventTranslator::window(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  const SDL_WindowEvent& w = event.window;
  const TranslationTarget target = lookup_(w.windowID);
  if (target.window == nullptr) return;
  const HWND hwnd = target.window;
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // The order goes inward: the application, the frame, the window, then keyboard focus.
      out.push_back(message(hwnd, WM_ACTIVATEAPP, TRUE, 0, time));
      out.push_back(message(hwnd, WM_NCACTIVATE, TRUE, 0, time));
      out.push_back(message(hwnd, WM_ACTIVATE, WA_ACTIVE, 0, time));
      out.push_back(message(hwnd, WM_SETFOCUS, 0, 0, time));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys held when focus goes are released for the program.
      shift_ = control_ = alt_ = false;
      // A release that happens after the focus has gone may never be reported here, and the flag
      // would then mark later mouse messages as drags.
      buttons_ = 0;
      out.push_back(message(hwnd, WM_NCACTIVATE, FALSE, 0, time));
      out.push_back(message(hwnd, WM_ACTIVATE, WA_INACTIVE, 0, time));
      out.push_back(message(hwnd, WM_ACTIVATEAPP, FALSE, 0, time));
      out.push_back(message(hwnd, WM_KILLFOCUS, 0, 0, time));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Windows parks a minimised window at -32000, -32000; each half is a signed 16-bit value,
      // 0x8300.
      out.push_back(message(hwnd, WM_MOVE, 0, MAKELPARAM(-32000, -32000), time));
      out.push_back(message(hwnd, WM_SIZE, SIZE_MINIMIZED, 0, time));
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      out.push_back(message(hwnd, WM_SIZE, SIZE_MAXIMIZED, 0, time));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // SDL's event carries no placement here, so both come from lookup_. The move replaces the
      // parked position sent on minimising.
      out.push_back(message(hwnd, WM_MOVE, 0, MAKELPARAM(target.origin.x, target.origin.y), time));
      out.push_back(message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(target.size.x, target.size.y), time));
      break;
    // SDL sends this for changes made by the program and by the user alike.
    // SDL_WINDOWEVENT_RESIZED, which follows it for the user's, is left to the default case, or
    // those would give WM_SIZE twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.push_back(message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w.data1, w.data2), time));
      break;
    case SDL_WINDOWEVENT_MOVED:
      out.push_back(message(hwnd, WM_MOVE, 0, MAKELPARAM(w.data1, w.data2), time));
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
      // As a window that appears or goes is moved on Windows: programs read its
      // placement again (a move reported before the window was shown left it
      // looking hidden).
      out.push_back(message(hwnd, WM_MOVE, 0, MAKELPARAM(target.origin.x, target.origin.y), time));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out.push_back(message(hwnd, WM_PAINT, 0, 0, time));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      out.push_back(message(hwnd, WM_MOUSELEAVE, 0, 0, time));
      break;
    // Nothing is destroyed here; the window's procedure decides what the request does.
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(message(hwnd, WM_CLOSE, 0, 0, time));
      break;
    default:
      break;
  }
}

}  // namespace nurax::platform
