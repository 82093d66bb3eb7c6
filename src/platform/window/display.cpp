/*
 * Opens SDL's video system once per process and answers questions about screens, modes and system
 * settings from it. The first video_available() call does the opening, possibly after waiting for
 * a busy X server, and its outcome stays in VideoState for good. Mode queries go through that call
 * and fall back to a fixed mode when no display opened. Modes and screen size describe display 0,
 * while the work area follows the display of the program's own window.
 */
#include "platform/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/window/display_lost.h"
#include "platform/window/message_box_sdl.h"
#include "platform/window/window_internal.h"
#include "platform/window/x_server_room.h"

namespace nurax::platform {
namespace {

// Stands in for the desktop mode when there is none, so callers get a usable size instead of
// zeros.
constexpr DisplayMode no_display{800, 600, 60};
constexpr UINT hover_time_ms = 400;

// The display of the focused window, else of the first window on screen.
int program_display() {
  SDL_Window* shown = sdl_window_of(window_list::focused());
  if (shown == nullptr) {
    for (HWND window : window_list::all()) {
      if ((shown = sdl_window_of(window)) != nullptr) break;
    }
  }
  // SDL answers a negative index on failure; display 0 is used then, as it is when no window is
  // shown.
  const int index = shown != nullptr ? SDL_GetWindowDisplayIndex(shown) : 0;
  return index >= 0 ? index : 0;
}

// The display the video system looks for: X's, else Wayland's.
std::string display_tried() {
  // A variable set to an empty string counts as unset.
  if (const char* x = std::getenv("DISPLAY"); x != nullptr && *x != '\0') return std::string("DISPLAY '") + x + "'";
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland != '\0') {
    return std::string("WAYLAND_DISPLAY '") + wayland + "'";
  }
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// The video system on a screen: SDL falls back to drivers without one,
// which count as a display only when asked for by name.
bool start_video() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Copied into a string because the name is still needed for the error text after the video
  // system is shut down.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && (wanted == nullptr || driver != wanted)) {
    // Undoes the successful start above. The error is set afterwards so that the shutdown cannot
    // replace it, and video_available() picks it up as the reason.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("only the %s video driver is available", driver.c_str());
    return false;
  }
  return true;
}

struct VideoState {
  std::once_flag once;
  bool available = false;
  std::string no_display_reason;
};

// Built on first use, so a call made during static initialisation elsewhere still finds it ready.
VideoState& video_state() {
  static VideoState state;
  return state;
}

}  // namespace

bool video_available() {
  VideoState& state = video_state();
  // Threads that arrive during the first call wait for its result. A failure is kept as well:
  // later calls do not try again.
  std::call_once(state.once, [&state] {
    bool& available = state.available;
    // A full-screen window must not minimise itself when it loses focus,
    // and the click that activates a window still reaches it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const char* x_display = std::getenv("DISPLAY");
    const bool on_x = x_display != nullptr && *x_display != '\0';
    // Without an X display there is no server to ask, so a default answer is given.
    const auto look = [on_x, x_display] { return on_x ? x_server_answer(x_display) : XServerAnswer{}; };
    const XServerWait wait{.sleep = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }};
    const long long wait_s = static_cast<long long>(wait.limit.count() / 1000);
    const XServerOpening opening = open_while_answered(start_video, look, wait, [wait_s](const XServerAnswer& answer) {
      if (answer.no_room()) {
        std::fprintf(stderr, "video: the X server of %s has no room for another client; waiting up to %lld s\n",
                     display_tried().c_str(), wait_s);
      } else {
        std::fprintf(stderr, "video: %s could not be opened (%s), yet %s; trying again for up to %lld s\n",
                     display_tried().c_str(), SDL_GetError(), answer.described().c_str(), wait_s);
      }
    });
    available = opening.opened;
    // The reason is the caller's to tell: a program that ends for it says
    // so first, once.
    if (available) {
      // Watched only under X11; the driver can be another one even when DISPLAY is set.
      if (std::string(SDL_GetCurrentVideoDriver()) == "x11") watch_for_lost_display();
      install_desktop_message_box();
    } else {
      // Built now, because later SDL calls may overwrite SDL_GetError().
      state.no_display_reason = on_x ? opening.failure(display_tried(), SDL_GetError())
                                     : "no display could be opened (" + display_tried() + ": " + SDL_GetError() + ")";
    }
  });
  return state.available;
}

// Calling video_available() first makes sure the attempt was made and the reason is filled in
// before it is read.
std::string no_display_reason() { return video_available() ? std::string() : video_state().no_display_reason; }

DisplayMode desktop_display_mode() {
  SDL_DisplayMode mode;
  if (!video_available() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return no_display;
  // A negative rate would turn into a huge unsigned number, so it becomes 0, SDL's value for an
  // unknown rate.
  return {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(std::max(mode.refresh_rate, 0))};
}

std::vector<DisplayMode> display_modes() {
  const DisplayMode desktop = desktop_display_mode();
  std::vector<DisplayMode> modes;
  if (video_available()) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0) {
        modes.push_back(
            {static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), static_cast<UINT>(std::max(mode.refresh_rate, 0))});
      }
    }
  }
  // Added unconditionally, so the list is never empty. With no display it comes out as 800x600 and
  // 640x480, both at 60.
  modes.push_back(desktop);
  static constexpr UINT usual[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1152, 864}, {1280, 720},
                                      {1280, 960}, {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};
  for (const auto& size : usual) {
    // Both sides must fit: a 1366x768 desktop gets 1280x720 but not 1280x960.
    if (size[0] <= desktop.width && size[1] <= desktop.height) {
      modes.push_back({size[0], size[1], desktop.refresh_rate});
    }
  }
  // Largest first. Comparing all three fields also puts equal modes side by side, which
  // std::unique needs because it drops only neighbouring repeats.
  std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
    if (a.width != b.width) return a.width > b.width;
    if (a.height != b.height) return a.height > b.height;
    return a.refresh_rate > b.refresh_rate;
  });
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  return modes;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return static_cast<int>(desktop_display_mode().width);
    case SM_CYSCREEN:
      return static_cast<int>(desktop_display_mode().height);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      if (data == nullptr) return FALSE;
      RECT& rect = *static_cast<RECT*>(data);
      SDL_Rect usable;
      if (video_available() && SDL_GetDisplayUsableBounds(program_display(), &usable) == 0) {
        // SDL gives a position and a size, RECT holds edges: y 30 with height 1050 gives top 30
        // and bottom 1080.
        rect = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
      } else {
        const DisplayMode desktop = desktop_display_mode();
        rect = {0, 0, static_cast<LONG>(desktop.width), static_cast<LONG>(desktop.height)};
      }
      return TRUE;
    }
    case SPI_GETMOUSEHOVERTIME:
      if (data == nullptr) return FALSE;
      *static_cast<UINT*>(data) = hover_time_ms;
      return TRUE;
    // Accepted without any effect, so callers see success.
    case SPI_SETSCREENSAVERRUNNING:
      return TRUE;
    default:
      return FALSE;
  }
}

bool windows_can_be_placed() {
  if (!video_available()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Wayland does not let a client choose where its windows go.
  return driver == nullptr || std::string(driver) != "wayland";
}

}  // namespace nurax::platform
