/*
 * Translates SDL keys into Windows virtual keys and set-1 scan codes, and keeps a table of which
 * keys are down or toggled. The message queue feeds note_key from the messages it makes, and
 * GetKeyState and GetAsyncKeyState read the result, so they follow those messages and not the
 * hardware at that moment. A modifier has two entries, the generic key from key_code_of and the
 * left or right one from sided_key_of, and the caller must note both.
 */
#include "platform/window/keyboard.h"

#include <SDL.h>

#include <array>
#include <atomic>

#include "platform/window/virtual_keys.h"

namespace nurax::platform {
namespace {

// Set-1 scan codes of the letters A to Z.
constexpr UINT letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                  0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The extended flag separates keys that share a scan code: Home and keypad 7 are both 0x47, and
// only Home has it set.
struct ScancodeKey {
  SDL_Scancode scancode;
  UINT vk;
  UINT scan;
  bool extended;
};

// Looked up by scancode alone, so the keypad digits give VK_NUMPAD codes whatever Num Lock says.
constexpr ScancodeKey scancode_keys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
};

// Bit 0x80 down, bit 0x01 toggled; written by the main thread, read by any.
std::array<std::atomic<std::uint8_t>, 256> g_keys{};

}  // namespace

// Letters and digits are tried by keycode before anything is tried by scancode. A letter thus
// follows the layout: the key that types a on a French keyboard gives 'A' and 0x1E, wherever it
// sits.
KeyCode key_code_of(std::int32_t sdl_keycode, std::int32_t sdl_scancode) {
  if (sdl_keycode >= SDLK_a && sdl_keycode <= SDLK_z) {
    const int i = sdl_keycode - SDLK_a;
    return {static_cast<UINT>('A' + i), letter_scan[i], false};
  }
  if (sdl_keycode >= SDLK_0 && sdl_keycode <= SDLK_9) {
    const int i = sdl_keycode - SDLK_0;
    // The digit row runs 1 to 9 and then 0: SDLK_1 gives 0x02, SDLK_9 gives 0x0A and SDLK_0 gives
    // 0x0B.
    return {static_cast<UINT>('0' + i), static_cast<UINT>(i == 0 ? 0x0B : 0x01 + i), false};
  }
  const auto scancode = static_cast<SDL_Scancode>(sdl_scancode);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    const int i = scancode - SDL_SCANCODE_F1;
    // Set-1 codes jump after F10: F1 is 0x3B, F10 is 0x44, F11 is 0x57 and F12 is 0x58.
    return {VK_F1 + static_cast<UINT>(i), static_cast<UINT>(i < 10 ? 0x3B + i : 0x57 + (i - 10)), false};
  }
  for (const ScancodeKey& key : scancode_keys) {
    if (key.scancode == scancode) return {key.vk, key.scan, key.extended};
  }
  return {};
}

UINT sided_key_of(std::int32_t sdl_keycode) {
  switch (sdl_keycode) {
    case SDLK_LSHIFT:
      return VK_LSHIFT;
    case SDLK_RSHIFT:
      return VK_RSHIFT;
    case SDLK_LCTRL:
      return VK_LCONTROL;
    case SDLK_RCTRL:
      return VK_RCONTROL;
    case SDLK_LALT:
      return VK_LMENU;
    case SDLK_RALT:
      return VK_RMENU;
    default:
      return 0;
  }
}

// A key both down and toggled gives 0x8001, negative as a 16-bit value, so a test for below zero
// finds a held key. Codes outside the table read as 0.
std::int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const std::uint8_t state = g_keys[static_cast<std::size_t>(vk)].load(std::memory_order_relaxed);
  return static_cast<std::int16_t>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

// Drops the toggle bit: 0x8001 becomes 0x8000, and 0x0001 becomes 0.
std::int16_t GetAsyncKeyState(int vk) {
  return static_cast<std::int16_t>(GetKeyState(vk) & static_cast<std::int16_t>(0x8000));
}

// The load and the store are separate steps, so two threads writing the same key could lose an
// update.
void note_key(UINT vk, bool down) {
  if (vk > 255) return;
  auto& slot = g_keys[vk];
  std::uint8_t state = slot.load(std::memory_order_relaxed);
  // Only a change from up to down flips the toggle, so auto-repeat leaves it alone. From 0x00, a
  // press gives 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
  if (down && (state & 0x80) == 0) state ^= 0x01;
  state = static_cast<std::uint8_t>(down ? (state | 0x80) : (state & ~0x80));
  slot.store(state, std::memory_order_relaxed);
}

}  // namespace nurax::platform
