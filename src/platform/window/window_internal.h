// The window records shared by the files of the window layer (not for
// callers: they use the handle calls of window.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace nurax::platform {

struct Window {
  std::wstring class_name;
  UINT class_style = 0;
  WNDPROC procedure = nullptr;
  LONG_PTR user_data = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect;         // client area in screen coordinates
  RECT normal_rect;  // the rectangle of the last normal (not minimised or maximised) state
  SDL_Window* sdl = nullptr;
  std::uint32_t sdl_id = 0;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;
  bool full_screen = false;
  bool needs_paint = false;
};

namespace window_list {

// Whether the handle names a live window (never dereferences it).
bool alive(HWND window);
// The record of a live window, or null.
Window* record(HWND window);
// The live window of an SDL window id, or null.
HWND from_sdl_id(std::uint32_t id);
// Every live window, in creation order.
std::vector<HWND> all();
// The window that has the keyboard focus (kept from the focus events).
HWND focused();
void set_focused(HWND window);

}  // namespace window_list

}  // namespace nurax::platform
