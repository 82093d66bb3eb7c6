// Window message numbers and their parameter constants, as the program's
// window procedures and demo files know them.
#pragma once

#include "platform/win_types.h"

namespace nurax::platform {

// These are the Win32 values, and the numbers themselves matter: range filters in PeekMessageW
// compare them.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
// Made from the window's needs_paint flag when a peek finds nothing queued that matches.
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
// Ends a message loop, as GetMessageW returns FALSE for it. The exit code is in wparam.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
// The key messages lie together, so a filter from WM_KEYDOWN to WM_SYSCHAR takes them all and
// leaves mouse input queued.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// The wparam is the timer's id and the lparam its procedure, or 0 when the window procedure
// handles the tick.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// Sent in place of the second WM_LBUTTONDOWN, and only to windows whose class has CS_DBLCLKS.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
// Private messages of a program start here and must stay below WM_REGISTERED_FIRST, or they could
// clash with registered ones.
inline constexpr UINT WM_USER = 0x0400;
// Numbers of registered messages start here.
inline constexpr UINT WM_REGISTERED_FIRST = 0xC000;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE kinds.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

// WM_SYSCOMMAND commands.
inline constexpr WPARAM SC_SIZE = 0xF000;
// Windows uses the low four bits of the command itself, so a handler compares wparam & 0xFFF0:
// 0xF012 counts as SC_MOVE.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

// Mouse-key flags in the wparam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// Each flag is one bit and they add up: the left button with Shift is 0x0005.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the wheel; two notches towards the user are -240.
inline constexpr int WHEEL_DELTA = 120;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Tested as a bit by PeekMessageW, so other option bits may accompany it.
inline constexpr UINT PM_REMOVE = 0x0001;

// The lparam bits of key messages: repeat count 1, the scan code, bit 24
// extended key, bit 29 Alt held, bit 30 previous state, bit 31 released.
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM{1} << 29;
// Set when the key was already down, which separates auto-repeat from a first press.
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM{1} << 30;
// A release carries this bit together with bit 30, since the key was down before it.
inline constexpr LPARAM KF_UP_BIT = LPARAM{1} << 31;

}  // namespace nurax::platform
