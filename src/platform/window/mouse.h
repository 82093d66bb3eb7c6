// The mouse: system and custom cursors, the cursor's visibility and
// position, mouse capture, and hover and leave tracking.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace nurax::platform {

struct Cursor;
using HCURSOR = Cursor*;

// System cursor ids for LoadCursorW.
inline constexpr std::uintptr_t IDC_ARROW = 32512;
inline constexpr std::uintptr_t IDC_IBEAM = 32513;
inline constexpr std::uintptr_t IDC_WAIT = 32514;
inline constexpr std::uintptr_t IDC_CROSS = 32515;
inline constexpr std::uintptr_t IDC_SIZENWSE = 32642;
inline constexpr std::uintptr_t IDC_SIZENESW = 32643;
inline constexpr std::uintptr_t IDC_SIZEWE = 32644;
inline constexpr std::uintptr_t IDC_SIZENS = 32645;
inline constexpr std::uintptr_t IDC_SIZEALL = 32646;
inline constexpr std::uintptr_t IDC_NO = 32648;
inline constexpr std::uintptr_t IDC_HAND = 32649;
inline constexpr std::uintptr_t IDC_APPSTARTING = 32650;

// A system cursor (the instance must be null); the same handle every time.
HCURSOR LoadCursorW(void* instance, std::uintptr_t id);
// A monochrome cursor from AND and XOR bit planes (rows of width / 8 bytes,
// most significant bit first): AND 1 XOR 0 transparent, 0 0 black, 0 1
// white, 1 1 inverted.
HCURSOR CreateCursor(void* instance, int hot_x, int hot_y, int width, int height, const void* and_plane,
                     const void* xor_plane);
// A colour cursor from 0xAARRGGBB pixels, rows top first.
HCURSOR CreateCursorFromPixels(const std::uint32_t* pixels, int width, int height, int hot_x, int hot_y);
BOOL DestroyCursor(HCURSOR cursor);
// Shows the cursor and gives the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

inline constexpr DWORD CURSOR_SHOWING = 1;
struct CURSORINFO {
  DWORD cbSize = sizeof(CURSORINFO);
  DWORD flags = 0;
  HCURSOR hCursor = nullptr;
  POINT ptScreenPos;
};
BOOL GetCursorInfo(CURSORINFO* info);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// While a window holds the capture, the mouse outside it still reaches it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = HOVER_DEFAULT;
};
// One WM_MOUSEHOVER when the mouse rests (within 4 pixels) for the hover
// time, one WM_MOUSELEAVE when it leaves; each request is used up by its message.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

// For the message queue: whether a WM_MOUSELEAVE of the window was asked for
// (the request is then used up); a mouse move to note for hover tracking;
// the hover messages that are due; a window that is gone.
bool take_mouse_leave(HWND window);
void note_mouse_move(HWND window, POINT client, DWORD time);
void due_hover_messages(DWORD now, std::vector<MSG>& out);
void forget_window_mouse(HWND window);

}  // namespace nurax::platform
