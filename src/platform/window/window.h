// Windows over SDL: classes with window procedures, creation and
// destruction, user data and subclassing, geometry, showing, placement,
// focus and painting, with the system's names and meanings.
//
// A window of size 0 x 0 (the application's hidden helper) has no SDL
// window: it only receives messages. Every other window is an SDL window
// that can carry an OpenGL context. A window frame belongs to the desktop's
// window manager here, so window rectangles equal client rectangles.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct SDL_Window;

namespace nurax::platform {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using LONG_PTR = std::intptr_t;
using ATOM = WORD;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

struct WNDCLASSW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  const wchar_t* lpszClassName = nullptr;
};

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands (also the show state of a placement).
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int SW_FORCEMINIMIZE = 11;

// Window long indexes (the values are pointer-sized here).
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct PAINTSTRUCT {
  RECT rcPaint;
  BOOL fErase = FALSE;
};

ATOM RegisterClassW(const WNDCLASSW* window_class);
BOOL UnregisterClassW(const wchar_t* class_name, void* instance);

// Sends WM_CREATE before it returns. The window is shown when the style has
// WS_VISIBLE. A full-screen window (a WS_POPUP without border or frame that
// covers the desktop) becomes a desktop-sized full-screen SDL window.
HWND CreateWindowExW(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* menu, void* instance, void* param);
// Sends WM_DESTROY, drops the window's queued messages and timers.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongW(HWND window, int index);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The system's default handling of the messages the program passes on:
// WM_CLOSE destroys the window, Alt+F4 and SC_CLOSE ask for a close,
// SC_MINIMIZE minimises, WM_PAINT validates, the queries answer yes.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL SetWindowTextW(HWND window, const wchar_t* text);
// The icon of the window's class from 0xAARRGGBB pixels, rows top first:
// the class's windows show it, those made later too (the program makes its
// main window again when it changes the display mode).
BOOL SetClassIconPixels(HWND window, const std::uint32_t* pixels, int width, int height);

BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// The frame is the window manager's: the rectangle stays as it is.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// The visible window under a screen point, or null.
HWND WindowFromPoint(POINT point);

BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
void* BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// The SDL window behind a window (null for message-only windows), for the
// device layer that draws into it.
SDL_Window* sdl_window_of(HWND window);
// Whether the window covers the desktop as a full-screen window.
bool is_full_screen(HWND window);
// Switches the SDL window between desktop full screen and windowed.
bool set_full_screen(HWND window, bool full_screen);

}  // namespace nurax::platform
