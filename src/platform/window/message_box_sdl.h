// Message boxes: the system's MessageBox calls over the platform's box,
// which shows the desktop's box (zenity) while a display is available and
// a window manager gives that box the keyboard.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace nurax::platform {

// Button sets, icons and options of the flags argument.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows the box (modal; the owner is not consulted) and gives the answer.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);

// Makes the platform's boxes the desktop's (zenity's), after the fallback
// where no window manager runs; the video system calls it once it has a
// display.
void install_desktop_message_box();

}  // namespace nurax::platform
