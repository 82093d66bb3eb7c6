// The display: the video system, screen modes, the desktop and its work
// area, and the system metrics the program reads.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace nurax::platform {

// Starts the video system once; false when no display can be opened (the
// window calls then fail and message boxes fall back to stderr).
bool video_available();

// Why video_available() is false: "no display could be opened", the display
// it tried and what the video system answered. Empty while it is true.
std::string no_display_reason();

struct DisplayMode {
  UINT width = 0;
  UINT height = 0;
  UINT refresh_rate = 0;  // Hz; 0 when the display does not say
  bool operator==(const DisplayMode&) const = default;
};

// The desktop's current mode; 800 x 600 at 60 Hz without a display.
DisplayMode desktop_display_mode();
// Every mode a full-screen window can show: the display's own modes and the
// usual smaller sizes (a full-screen window scales its picture to the
// desktop, so any size up to the desktop's fits), largest first.
std::vector<DisplayMode> display_modes();

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_TABLETPC = 86;
int GetSystemMetrics(int index);

// SystemParametersInfoA actions.
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_SETSCREENSAVERRUNNING = 0x0061;
inline constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
// SPI_GETWORKAREA fills the RECT the pointer names with the usable area of
// the display that shows the program's window (the focused one, else the
// first made; the first display while there is none); SPI_GETMOUSEHOVERTIME
// a UINT; SPI_SETSCREENSAVERRUNNING is accepted and does nothing.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT flags);

// Whether the desktop lets a program place its own windows: a Wayland
// compositor keeps that to itself, and moves there are not honoured.
bool windows_can_be_placed();

}  // namespace nurax::platform
