/*
 * Offers the Win32 window calls on top of SDL. A class registered with RegisterClassW is copied
 * into each Window record that CreateWindowExW makes, and the record's address is the handle the
 * program gets. Calls turn a handle back into its record through live, change the record and its
 * SDL window together, and read the real geometry back with sync_geometry. Messages go to the
 * window's procedure, and what it passes on ends in DefWindowProcW. The lists share one lock that
 * is not recursive, so it is released before SendMessageW or any function that takes it again.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/utf8.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_internal.h"

namespace nurax::platform {
namespace {

// 0xAARRGGBB pixels, rows top first.
struct ClassIcon {
  // Holds width * height entries without padding between rows; show_icon relies on this for its
  // row length of width * 4 bytes.
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
};

// Windows copy style and procedure when they are made, so a later SetWindowLongW on one window
// leaves its class and the others alone.
struct ClassRecord {
  UINT style = 0;
  WNDPROC procedure = nullptr;
  // Shared with the windows being made while it is replaced.
  std::shared_ptr<const ClassIcon> icon;
};

// Classes and windows are used by the main thread; the lock lets
// PostMessageW check a handle from other threads.
std::mutex g_window_mutex;
std::map<std::wstring, ClassRecord> g_classes;
// Owns the windows, in the order they were made. The unique_ptr keeps a record at its address when
// the vector grows, which a handle needs, as it is that address.
std::vector<std::unique_ptr<Window>> g_windows;
// May hold a handle that is no longer in g_windows, so it is read through focused(), which checks
// it against the list.
HWND g_focused = nullptr;

// Compares addresses without following them, so a stale or null handle just finds nothing. It
// takes g_window_mutex itself and must not be called with that lock held. The lock ends with the
// call: the record stays valid only until the window is destroyed.
Window* live(HWND window) {
  std::lock_guard lock(g_window_mutex);
  for (const auto& w : g_windows) {
    if (w.get() == window) return w.get();
  }
  return nullptr;
}

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// True for a popup without border or caption that reaches all four edges of the desktop. On
// 1920x1080, a window of that size at (0, 0) covers it; at (1, 0) the left column stays free and
// it does not.
bool covers_desktop(DWORD style, int x, int y, int width, int height) {
  if ((style & WS_POPUP) == 0 || (style & (WS_BORDER | WS_DLGFRAME)) != 0) return false;
  const DisplayMode desktop = desktop_display_mode();
  return x <= 0 && y <= 0 && x + width >= static_cast<int>(desktop.width) &&
         y + height >= static_cast<int>(desktop.height);
}

SDL_Window* make_sdl_window(const std::wstring& title, DWORD style, bool full_screen, const RECT& rect) {
  // Every visible window can carry the device's OpenGL 3.3 core context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  // SDL reads these attributes when it creates an OpenGL window, so they have to be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Made hidden, so that nothing appears before WM_CREATE has been handled; ShowWindow brings it
  // up.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if ((style & WS_POPUP) != 0 && (style & (WS_BORDER | WS_DLGFRAME)) == 0) flags |= SDL_WINDOW_BORDERLESS;
  if ((style & WS_MAXIMIZEBOX) != 0) flags |= SDL_WINDOW_RESIZABLE;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(utf8_from_wide(title).c_str(), rect.left, rect.top, width_of(rect), height_of(rect), flags);
}

// The surface borrows the icon's pixels and only reads them, hence the const_cast. SDL keeps its
// own copy for the window, so the surface can be freed at once and the icon replaced later.
bool show_icon(SDL_Window* window, const ClassIcon& icon) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
  return true;
}

// Reads the SDL window's real position and size back into the record.
void sync_geometry(Window& w) {
  // Without an SDL window the record's rect is itself the truth and stays as it is.
  if (w.sdl == nullptr) return;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  SDL_GetWindowSize(w.sdl, &width, &height);
  w.rect = {x, y, x + width, y + height};
  // normal_rect is where the window returns to, so the rectangle of a minimized, maximized or
  // full-screen window must not overwrite it. The state flags therefore have to be up to date
  // before this function is called.
  if (!w.minimized && !w.maximized && !w.full_screen) w.normal_rect = w.rect;
}

}  // namespace

namespace window_list {

bool alive(HWND window) { return window != nullptr && live(window) != nullptr; }

Window* record(HWND window) { return live(window); }

// Finds the window behind an SDL window id, as SDL's events carry it. Records without an SDL
// window are passed over, since their sdl_id was never filled in.
HWND from_sdl_id(std::uint32_t id) {
  std::lock_guard lock(g_window_mutex);
  for (const auto& w : g_windows) {
    if (w->sdl != nullptr && w->sdl_id == id) return w.get();
  }
  return nullptr;
}

// Gives a copy, so a caller can walk the handles without the lock; a handle may die meanwhile and
// has to be looked up again, as WindowFromPoint does.
std::vector<HWND> all() {
  std::lock_guard lock(g_window_mutex);
  std::vector<HWND> out;
  for (const auto& w : g_windows) out.push_back(w.get());
  return out;
}

HWND focused() {
  std::lock_guard lock(g_window_mutex);
  for (const auto& w : g_windows) {
    if (w.get() == g_focused) return g_focused;
  }
  return nullptr;
}

void set_focused(HWND window) {
  std::lock_guard lock(g_window_mutex);
  g_focused = window;
}

}  // namespace window_list

// Adds a class under its name; a second registration of the name fails and leaves the first
// untouched. The class starts without an icon, which SetClassIconPixels adds. The result is never
// 0 on success: the first class gives 0xC001.
ATOM RegisterClassW(const WNDCLASSW* window_class) {
  if (window_class == nullptr || window_class->lpszClassName == nullptr || window_class->lpfnWndProc == nullptr) {
    return 0;
  }
  std::lock_guard lock(g_window_mutex);
  auto [it, inserted] = g_classes.emplace(window_class->lpszClassName,
                                          ClassRecord{window_class->style, window_class->lpfnWndProc, nullptr});
  if (!inserted) return 0;  // the class exists already
  return static_cast<ATOM>(0xC000 + g_classes.size());
}

// Refuses while a window of the class lives, and is FALSE too for a name that was not registered.
BOOL UnregisterClassW(const wchar_t* class_name, void*) {
  if (class_name == nullptr) return FALSE;
  std::lock_guard lock(g_window_mutex);
  for (const auto& w : g_windows) {
    if (w->class_name == class_name) return FALSE;  // still in use
  }
  return g_classes.erase(class_name) != 0 ? TRUE : FALSE;
}

// Makes the record, then an SDL window if both sides are above zero; otherwise the window exists
// for messages alone and needs no video. The parent, menu, instance and creation parameter are
// ignored. Null means an unknown class, no video, an SDL failure, or a window destroyed during its
// own creation.
HWND CreateWindowExW(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style, int x, int y,
                     int width, int height, HWND, void*, void*, void*) {
  if (class_name == nullptr) return nullptr;
  ClassRecord record;
  {
    std::lock_guard lock(g_window_mutex);
    const auto it = g_classes.find(class_name);
    if (it == g_classes.end()) return nullptr;
    // Copied out under the lock, so the rest can run without it; the copied shared_ptr keeps the
    // icon alive even if the class gets another one meanwhile.
    record = it->second;
  }
  auto window = std::make_unique<Window>();
  window->class_name = class_name;
  window->class_style = record.style;
  window->procedure = record.procedure;
  // Visibility lives in the record's visible flag, which ShowWindow sets; GetWindowLongW adds the
  // bit back when asked.
  window->style = style & ~WS_VISIBLE;
  window->ex_style = ex_style;
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width > 0 && height > 0) {
    if (!video_available()) return nullptr;
    const DisplayMode desktop = desktop_display_mode();
    // Centred on the desktop: a width of 800 on 1920 gives x = (1920 - 800) / 2 = 560.
    if (x == CW_USEDEFAULT) x = (static_cast<int>(desktop.width) - width) / 2;
    if (y == CW_USEDEFAULT) y = (static_cast<int>(desktop.height) - height) / 2;
    window->full_screen = covers_desktop(style, x, y, width, height);
    window->rect = {x, y, x + width, y + height};
    window->sdl = make_sdl_window(title != nullptr ? title : L"", style, window->full_screen, window->rect);
    if (window->sdl == nullptr) return nullptr;
    if (record.icon != nullptr) static_cast<void>(show_icon(window->sdl, *record.icon));
    window->sdl_id = SDL_GetWindowID(window->sdl);
    sync_geometry(*window);
    // Set by hand, as sync_geometry leaves normal_rect alone for a full-screen window and it would
    // stay unset.
    window->normal_rect = window->rect;
  } else {
    window->rect = {x, y, x, y};
    window->normal_rect = window->rect;
  }
  HWND handle = window.get();
  {
    std::lock_guard lock(g_window_mutex);
    // Has to be in the list before WM_CREATE is sent, or the calls the procedure makes with its
    // handle would find no window.
    g_windows.push_back(std::move(window));
  }
  SendMessageW(handle, WM_CREATE, 0, 0);
  if ((style & WS_VISIBLE) != 0 && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
  // The procedure may have destroyed the window while handling WM_CREATE or being shown; its
  // handle is then not given out.
  return IsWindow(handle) ? handle : nullptr;
}

// WM_DESTROY goes out first, while the handle still works for the procedure. Then its queued
// messages and mouse state are dropped, the record leaves the list, and the SDL window goes last.
BOOL DestroyWindow(HWND window) {
  if (live(window) == nullptr) return FALSE;
  SendMessageW(window, WM_DESTROY, 0, 0);
  forget_window_messages(window);
  forget_window_mouse(window);
  // Takes over the record, so that it outlives its place in the list and the SDL window can be
  // destroyed after the lock is released.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard lock(g_window_mutex);
    const auto it =
        std::find_if(g_windows.begin(), g_windows.end(), [window](const auto& w) { return w.get() == window; });
    if (it == g_windows.end()) return FALSE;  // destroyed by its own WM_DESTROY
    gone = std::move(*it);
    g_windows.erase(it);
    if (g_focused == window) g_focused = nullptr;
  }
  if (gone->sdl != nullptr) SDL_DestroyWindow(gone->sdl);
  return TRUE;
}

BOOL IsWindow(HWND window) { return window_list::alive(window) ? TRUE : FALSE; }

// Stores a value and returns the one before it. 0 also stands for a dead window or an unknown
// index. A new style changes the record alone; the SDL window keeps the border and flags it was
// made with.
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
  Window* w = live(window);
  if (w == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(w->procedure);
      // A null procedure is ignored, so the window keeps one that can be called.
      if (value != 0) w->procedure = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_USERDATA:
      previous = w->user_data;
      w->user_data = value;
      break;
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(w->ex_style);
      w->ex_style = static_cast<DWORD>(value);
      break;
    default:
      break;
  }
  return previous;
}

LONG_PTR GetWindowLongW(HWND window, int index) {
  const Window* w = live(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWL_USERDATA:
      return w->user_data;
    case GWL_STYLE:
      // The stored style is joined with the live state: visible and minimized are kept as flags of
      // their own and would be out of date in the style.
      return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimized ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure != nullptr ? procedure(window, message, wparam, lparam) : 0;
}

// Default handling, built as a chain: Alt+F4 becomes SC_CLOSE, that becomes WM_CLOSE, and that
// destroys the window. The first two steps go back through SendMessageW, so the window's own
// procedure can step in at each of them, for instance to ask before closing.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      if (wparam == VK_F4 && (lparam & KF_ALTDOWN_BIT) != 0) SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The system keeps the low four bits of the command for itself, so they are masked off:
      // 0xF063 is handled as 0xF060.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(window, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(window, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(window, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(window, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_PAINT:
      // Clears needs_paint; a procedure that leaves WM_PAINT to the default would otherwise stay
      // marked and be painted again by each UpdateWindow.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
    case WM_NCACTIVATE:
      // TRUE is consent here: the background counts as erased, and the opening, the end of the
      // session or the change of the title bar may go ahead.
      return TRUE;
    default:
      return 0;
  }
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Returns whether the window was visible before, not whether the call worked. Hiding and
// minimizing return early: they neither raise the window, read its geometry nor mark it for
// painting.
BOOL ShowWindow(HWND window, int command) {
  Window* w = live(window);
  if (w == nullptr) return FALSE;
  const BOOL was_visible = w->visible ? TRUE : FALSE;
  const bool activate =
      command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE && command != SW_HIDE;
  switch (command) {
    case SW_HIDE:
      w->visible = false;
      if (w->sdl != nullptr) SDL_HideWindow(w->sdl);
      return was_visible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      w->visible = true;
      w->minimized = true;
      if (w->sdl != nullptr) {
        SDL_ShowWindow(w->sdl);
        SDL_MinimizeWindow(w->sdl);
      }
      return was_visible;
    case SW_MAXIMIZE:
      w->visible = true;
      w->minimized = false;
      // Set before sync_geometry runs below, so the maximized rectangle does not replace
      // normal_rect.
      w->maximized = true;
      if (w->sdl != nullptr) {
        SDL_ShowWindow(w->sdl);
        SDL_MaximizeWindow(w->sdl);
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      w->visible = true;
      if (w->sdl != nullptr) {
        SDL_ShowWindow(w->sdl);
        // Needs the old flags, so they are cleared after this; cleared they must be before
        // sync_geometry, which then takes the restored rectangle as the normal one.
        if (w->minimized || w->maximized) SDL_RestoreWindow(w->sdl);
      }
      w->minimized = false;
      w->maximized = false;
      break;
    default:  // SW_SHOW, SW_SHOWNOACTIVATE, SW_SHOWNA
      w->visible = true;
      if (w->sdl != nullptr) SDL_ShowWindow(w->sdl);
      break;
  }
  if (w->sdl != nullptr) {
    if (activate) {
      SDL_RaiseWindow(w->sdl);
      SDL_SetWindowInputFocus(w->sdl);
    }
    sync_geometry(*w);
  }
  if (Window* painted = live(window)) painted->needs_paint = true;
  return was_visible;
}

// Sends WM_PAINT straight to the procedure instead of queueing it, and only when something marked
// the window. The mark is cleared by BeginPaint or ValidateRect, not here.
BOOL UpdateWindow(HWND window) {
  const Window* w = live(window);
  if (w == nullptr) return FALSE;
  if (w->needs_paint) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL IsWindowVisible(HWND window) {
  const Window* w = live(window);
  return w != nullptr && w->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  const Window* w = live(window);
  return w != nullptr && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  const Window* w = live(window);
  return w != nullptr && w->maximized ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. WM_ENABLE is sent on a real change
// alone, after the flag is set, so the procedure already sees the new state.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = live(window);
  if (w == nullptr) return FALSE;
  const BOOL was_disabled = w->enabled ? FALSE : TRUE;
  if (w->enabled != (enable != FALSE)) {
    w->enabled = enable != FALSE;
    SendMessageW(window, WM_ENABLE, static_cast<WPARAM>(enable != FALSE ? TRUE : FALSE), 0);
  }
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  const Window* w = live(window);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND window, const wchar_t* text) {
  const Window* w = live(window);
  if (w == nullptr) return FALSE;
  // The title is held by SDL alone; for a window without an SDL window the text is dropped and the
  // call still succeeds.
  if (w->sdl != nullptr) SDL_SetWindowTitle(w->sdl, utf8_from_wide(text != nullptr ? text : L"").c_str());
  return TRUE;
}

// Copies the caller's pixels, so they may be freed afterwards, and gives the icon to the class:
// its present windows show it now, later ones when CreateWindowExW makes them.
BOOL SetClassIconPixels(HWND window, const std::uint32_t* pixels, int width, int height) {
  const Window* w = live(window);
  if (w == nullptr || pixels == nullptr || width <= 0 || height <= 0) return FALSE;
  // Multiplied as size_t, since the product of two large int values could overflow.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto icon = std::make_shared<const ClassIcon>(ClassIcon{{pixels, pixels + count}, width, height});
  // The SDL windows are gathered under the lock and given their icon after it is released.
  std::vector<SDL_Window*> shown;
  {
    std::lock_guard lock(g_window_mutex);
    const auto it = g_classes.find(w->class_name);
    if (it == g_classes.end()) return FALSE;
    it->second.icon = icon;
    for (const auto& other : g_windows) {
      if (other->class_name == w->class_name && other->sdl != nullptr) shown.push_back(other->sdl);
    }
  }
  for (SDL_Window* sdl : shown) {
    if (!show_icon(sdl, *icon)) return FALSE;
  }
  return TRUE;
}

// The client area is the whole rect moved to the origin: a window at (100, 50) of 800x600 gives
// {0, 0, 800, 600}.
BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = live(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  sync_geometry(*w);
  *rect = {0, 0, width_of(w->rect), height_of(w->rect)};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = live(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  sync_geometry(*w);
  *rect = w->rect;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = live(window);
  if (w == nullptr || point == nullptr) return FALSE;
  // The user may have moved the window since the last call, so the offset is read afresh. With the
  // window at left 100, client x 5 becomes 105; ScreenToClient undoes this.
  sync_geometry(*w);
  point->x += w->rect.left;
  point->y += w->rect.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = live(window);
  if (w == nullptr || point == nullptr) return FALSE;
  sync_geometry(*w);
  point->x -= w->rect.left;
  point->y -= w->rect.top;
  return TRUE;
}

// Leaves the rectangle unchanged: SDL sizes a window without its frame, so client and window size
// are the same here.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect != nullptr ? TRUE : FALSE; }

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0u : SWP_NOACTIVATE));
}

// Moves and sizes the window; the handle for the stacking order is ignored. With an SDL window the
// result is read back, so the record and the messages below carry what was really applied rather
// than what was asked for.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  Window* w = live(window);
  if (w == nullptr) return FALSE;
  const RECT before = w->rect;
  if (w->sdl != nullptr) {
    // SDL takes no size below 1, unlike the record of a window without an SDL window, which may be
    // empty.
    if ((flags & SWP_NOSIZE) == 0) SDL_SetWindowSize(w->sdl, std::max(width, 1), std::max(height, 1));
    if ((flags & SWP_NOMOVE) == 0) SDL_SetWindowPosition(w->sdl, x, y);
    sync_geometry(*w);
  } else {
    // A move keeps the size: {0, 0, 100, 50} moved to (10, 20) becomes {10, 20, 110, 70}.
    if ((flags & SWP_NOMOVE) == 0) w->rect = {x, y, x + width_of(w->rect), y + height_of(w->rect)};
    if ((flags & SWP_NOSIZE) == 0) {
      w->rect.right = w->rect.left + width;
      w->rect.bottom = w->rect.top + height;
    }
    w->normal_rect = w->rect;
  }
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
  // The program learns about its own moves and sizes as it would from the system.
  if (w->rect.left != before.left || w->rect.top != before.top) {
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  }
  if (width_of(w->rect) != width_of(before) || height_of(w->rect) != height_of(before)) {
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width_of(w->rect), height_of(w->rect)));
  }
  return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  Window* w = live(window);
  if (w == nullptr || placement == nullptr) return FALSE;
  sync_geometry(*w);
  placement->flags = 0;
  // As on the desktop this stands in for, the show state says how the window is
  // placed, not whether it is visible: a hidden window reads as normal.
  if (w->minimized) {
    // Tested before maximized, because minimizing leaves that flag set and both can be true at
    // once.
    placement->showCmd = SW_SHOWMINIMIZED;
  } else if (w->maximized) {
    placement->showCmd = SW_MAXIMIZE;
  } else {
    placement->showCmd = SW_SHOWNORMAL;
  }
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  // The rectangle to return to, even while the window is minimized, maximized or full screen.
  placement->rcNormalPosition = w->normal_rect;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  for (HWND handle : window_list::all()) {
    Window* w = live(handle);
    if (w == nullptr || w->sdl == nullptr || !w->visible || w->minimized) continue;
    sync_geometry(*w);
    // Right and bottom edges lie outside: with left 0 and right 800, x = 799 hits and 800 does
    // not. Windows are tried in the order they were made.
    if (point.x >= w->rect.left && point.x < w->rect.right && point.y >= w->rect.top && point.y < w->rect.bottom) {
      return handle;
    }
  }
  return nullptr;
}

// Asks SDL to raise and focus the window but does not set g_focused itself; GetFocus follows once
// set_focused is called.
BOOL SetForegroundWindow(HWND window) {
  const Window* w = live(window);
  if (w == nullptr) return FALSE;
  if (w->sdl != nullptr) {
    SDL_RaiseWindow(w->sdl);
    SDL_SetWindowInputFocus(w->sdl);
  }
  return TRUE;
}

HWND GetForegroundWindow() { return window_list::focused(); }
HWND GetActiveWindow() { return window_list::focused(); }
HWND GetFocus() { return window_list::focused(); }

// Returns the window that had the focus before. Null takes the focus from nobody.
HWND SetFocus(HWND window) {
  HWND previous = window_list::focused();
  if (window != nullptr) SetForegroundWindow(window);
  return previous;
}

// The rectangle is ignored: a window is marked as a whole, and BeginPaint accordingly reports all
// of it as needing paint.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (live(window) == nullptr) return FALSE;
  if (Window* painted = live(window)) painted->needs_paint = true;
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
  Window* w = live(window);
  if (w == nullptr) return FALSE;
  w->needs_paint = false;
  return TRUE;
}

void* BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = live(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  // Cleared at the start, so an InvalidateRect made during painting is kept for the next round.
  w->needs_paint = false;
  paint->rcPaint = {0, 0, width_of(w->rect), height_of(w->rect)};
  paint->fErase = FALSE;
  return w;  // stands for the paint context, which nothing draws with here
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return live(window) != nullptr ? TRUE : FALSE; }

SDL_Window* sdl_window_of(HWND window) {
  const Window* w = live(window);
  return w != nullptr ? w->sdl : nullptr;
}

bool is_full_screen(HWND window) {
  const Window* w = live(window);
  return w != nullptr && w->full_screen;
}

// Switches to full screen at the desktop's mode and back. It fails without an SDL window, and
// succeeds without touching SDL when the state is already the one wanted.
bool set_full_screen(HWND window, bool full_screen) {
  Window* w = live(window);
  if (w == nullptr || w->sdl == nullptr) return false;
  if (w->full_screen == full_screen) return true;
  if (SDL_SetWindowFullscreen(w->sdl, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  // Changed only once SDL has agreed, and before sync_geometry, so that the full-screen rectangle
  // stays out of normal_rect.
  w->full_screen = full_screen;
  sync_geometry(*w);
  return true;
}

}  // namespace nurax::platform
