// Virtual-key codes of SDL keys and the key-state table behind
// GetKeyState and GetAsyncKeyState.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace nurax::platform {

struct KeyCode {
  UINT vk = 0;         // 0: the key has no virtual-key code
  UINT scan_code = 0;  // the key's set-1 scan code (0 when not known)
  bool extended = false;
};

// The virtual key of an SDL key (keycode for the layout's letters and
// digits, scancode for the rest); modifiers give the generic VK_SHIFT,
// VK_CONTROL and VK_MENU.
KeyCode key_code_of(std::int32_t sdl_keycode, std::int32_t sdl_scancode);
// The left or right key of a modifier (VK_LSHIFT ... VK_RMENU); 0 otherwise.
UINT sided_key_of(std::int32_t sdl_keycode);

// Down (high bit) and toggle (low bit) states, as the retrieved key messages
// left them.
std::int16_t GetKeyState(int vk);
std::int16_t GetAsyncKeyState(int vk);
// Updates the table; the queue calls it for every key and button message it
// makes. The toggle bit flips on each press.
void note_key(UINT vk, bool down);

}  // namespace nurax::platform
