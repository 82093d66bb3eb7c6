/*
 * Puts a Win32-style mouse interface on top of SDL. Cursor, visibility and capture calls update
 * the records here and then SDL where video is available. TrackMouseEvent arms requests per
 * window, note_mouse_move restarts the hover clock when the mouse strays, and due_hover_messages
 * and take_mouse_leave use the requests up. One non-recursive mutex guards the records, so code
 * holding it must not call a function here that locks it.
 */
#include "platform/window/mouse.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace nurax::platform {

struct Cursor {
  SDL_Cursor* sdl = nullptr;
  bool system = false;
};

namespace {

constexpr DWORD default_hover_ms = 400;
constexpr int hover_slack = 4;

struct Tracking {
  DWORD flags = 0;
  DWORD hover_time = default_hover_ms;
  POINT anchor;
  DWORD since = 0;
  bool moved = false;  // hover needs a move into the window first
};

// The mouse belongs to the main thread; the lock only keeps the records
// consistent for GetCursor callers elsewhere.
std::mutex g_mouse_mutex;
// Owns the system cursors, one per id asked for, so their handles stay valid and DestroyCursor
// must refuse them.
std::map<std::uintptr_t, std::unique_ptr<Cursor>> g_system_cursors;
HCURSOR g_current = nullptr;
int g_show_count = 0;
HWND g_capture = nullptr;
std::map<HWND, Tracking> g_tracking;

SDL_SystemCursor sdl_system_cursor(std::uintptr_t id) {
  switch (id) {
    case IDC_IBEAM:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT:
      return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO:
      return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND:
      return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

HCURSOR LoadCursorW(void* instance, std::uintptr_t id) {
  if (instance != nullptr) return nullptr;  // the program has no cursor resources
  std::lock_guard lock(g_mouse_mutex);
  auto& slot = g_system_cursors[id];
  if (!slot) {
    slot = std::make_unique<Cursor>();
    slot->system = true;
    // Without video the handle is still usable, with a null sdl that SetCursor skips.
    if (video_available()) slot->sdl = SDL_CreateSystemCursor(sdl_system_cursor(id));
  }
  return slot.get();
}

HCURSOR CreateCursor(void*, int hot_x, int hot_y, int width, int height, const void* and_plane, const void* xor_plane) {
  // SDL takes one bit per pixel in whole bytes, so the width has to be a multiple of 8; a 32 by 32
  // cursor has 4 * 32 = 128 bytes in each plane.
  if (width <= 0 || height <= 0 || width % 8 != 0 || and_plane == nullptr || xor_plane == nullptr) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(width / 8) * static_cast<std::size_t>(height);
  std::vector<Uint8> data(bytes);
  std::vector<Uint8> mask(bytes);
  const auto* and_bits = static_cast<const Uint8*>(and_plane);
  const auto* xor_bits = static_cast<const Uint8*>(xor_plane);
  for (std::size_t i = 0; i < bytes; ++i) {
    // SDL: data 1 mask 1 black, 0 1 white, 0 0 transparent, 1 0 inverted.
    data[i] = static_cast<Uint8>(~(and_bits[i] ^ xor_bits[i]));
    // AND 0 XOR 1 gives data 0 and mask 1, white; AND 1 XOR 1 gives data 1 and mask 0, inverted.
    mask[i] = static_cast<Uint8>(~and_bits[i]);
  }
  auto cursor = std::make_unique<Cursor>();
  if (video_available()) {
    cursor->sdl = SDL_CreateCursor(data.data(), mask.data(), width, height, hot_x, hot_y);
    if (cursor->sdl == nullptr) return nullptr;
  }
  return cursor.release();
}

HCURSOR CreateCursorFromPixels(const std::uint32_t* pixels, int width, int height, int hot_x, int hot_y) {
  if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
  auto cursor = std::make_unique<Cursor>();
  if (video_available()) {
    // The surface borrows the caller's pixels, which SDL only reads here, hence the const_cast;
    // the colour cursor keeps its own copy, so the surface can go at once.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    cursor->sdl = SDL_CreateColorCursor(surface, hot_x, hot_y);
    SDL_FreeSurface(surface);
    if (cursor->sdl == nullptr) return nullptr;
  }
  return cursor.release();
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (cursor == nullptr || cursor->system) return FALSE;
  {
    std::lock_guard lock(g_mouse_mutex);
    // GetCursor and SetCursor would otherwise hand out the deleted pointer.
    if (g_current == cursor) g_current = nullptr;
  }
  if (cursor->sdl != nullptr) SDL_FreeCursor(cursor->sdl);
  delete cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = nullptr;
  {
    std::lock_guard lock(g_mouse_mutex);
    previous = g_current;
    g_current = cursor;
  }
  if (cursor != nullptr && cursor->sdl != nullptr) SDL_SetCursor(cursor->sdl);
  if (video_available()) {
    SDL_ShowCursor(cursor != nullptr && g_show_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  }
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard lock(g_mouse_mutex);
  return g_current;
}

int ShowCursor(BOOL show) {
  int count = 0;
  bool visible = false;
  {
    std::lock_guard lock(g_mouse_mutex);
    // Calls nest: from 0, two hides give -2, and two shows are needed to bring the pointer back,
    // provided a cursor is set.
    g_show_count += show != FALSE ? 1 : -1;
    count = g_show_count;
    visible = count >= 0 && g_current != nullptr;
  }
  if (video_available()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  return count;
}

BOOL GetCursorInfo(CURSORINFO* info) {
  if (info == nullptr) return FALSE;
  {
    std::lock_guard lock(g_mouse_mutex);
    info->flags = g_show_count >= 0 ? CURSOR_SHOWING : 0;
    info->hCursor = g_current;
  }
  GetCursorPos(&info->ptScreenPos);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  int x = 0;
  int y = 0;
  // Without video the position reads 0, 0 and the call still succeeds.
  if (video_available()) SDL_GetGlobalMouseState(&x, &y);
  *point = {x, y};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (!video_available()) return FALSE;
  return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}

HWND SetCapture(HWND window) {
  HWND previous = nullptr;
  {
    std::lock_guard lock(g_mouse_mutex);
    previous = g_capture;
    g_capture = window;
  }
  if (video_available()) SDL_CaptureMouse(window != nullptr ? SDL_TRUE : SDL_FALSE);
  return previous;
}

BOOL ReleaseCapture() {
  {
    std::lock_guard lock(g_mouse_mutex);
    g_capture = nullptr;
  }
  if (video_available()) SDL_CaptureMouse(SDL_FALSE);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard lock(g_mouse_mutex);
  // The recorded window may have died while holding the capture, so a dead one is reported as
  // none.
  return window_list::alive(g_capture) ? g_capture : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (request == nullptr || !window_list::alive(request->hwndTrack)) return FALSE;
  std::lock_guard lock(g_mouse_mutex);
  Tracking& t = g_tracking[request->hwndTrack];
  if ((request->dwFlags & TME_CANCEL) != 0) {
    // Only the named requests go: with hover and leave armed, TME_CANCEL | TME_HOVER keeps the
    // leave request.
    t.flags &= ~(request->dwFlags & (TME_HOVER | TME_LEAVE));
    return TRUE;
  }
  t.flags |= request->dwFlags & (TME_HOVER | TME_LEAVE);
  if ((request->dwFlags & TME_HOVER) != 0) {
    t.hover_time = request->dwHoverTime == HOVER_DEFAULT ? default_hover_ms : request->dwHoverTime;
    // The hover time counts from now, at the cursor's current place.
    POINT cursor;
    // Works under the lock because GetCursorPos does not take it.
    GetCursorPos(&cursor);
    ScreenToClient(request->hwndTrack, &cursor);
    t.anchor = cursor;
    // due_hover_messages subtracts this from its now, so both must come from the same clock.
    t.since = message_clock();
    t.moved = true;
  }
  return TRUE;
}

bool take_mouse_leave(HWND window) {
  std::lock_guard lock(g_mouse_mutex);
  const auto it = g_tracking.find(window);
  if (it == g_tracking.end() || (it->second.flags & TME_LEAVE) == 0) return false;
  // Leaving also drops a pending hover, which would otherwise fire for a window the mouse is no
  // longer in.
  it->second.flags &= ~(TME_LEAVE | TME_HOVER);
  return true;
}

void note_mouse_move(HWND window, POINT client, DWORD time) {
  std::lock_guard lock(g_mouse_mutex);
  const auto it = g_tracking.find(window);
  if (it == g_tracking.end()) return;
  Tracking& t = it->second;
  // Up to 2 pixels from the anchor on either axis count as rest. The anchor stays put meanwhile,
  // so slow drift adds up and a third pixel restarts the clock.
  if (!t.moved || std::abs(client.x - t.anchor.x) > hover_slack / 2 ||
      std::abs(client.y - t.anchor.y) > hover_slack / 2) {
    t.anchor = client;
    t.since = time;
    t.moved = true;
  }
}

void due_hover_messages(DWORD now, std::vector<MSG>& out) {
  std::lock_guard lock(g_mouse_mutex);
  for (auto& [window, t] : g_tracking) {
    // The unsigned difference survives the clock's wrap: since 0xFFFFFF00 and now 0x90 give 0x190,
    // 400 ms, just enough for the default time.
    if ((t.flags & TME_HOVER) == 0 || !t.moved || now - t.since < t.hover_time) continue;
    t.flags &= ~TME_HOVER;
    out.push_back(MSG{window, WM_MOUSEHOVER, 0, MAKELPARAM(t.anchor.x, t.anchor.y), now, {}});
  }
}

void forget_window_mouse(HWND window) {
  std::lock_guard lock(g_mouse_mutex);
  g_tracking.erase(window);
  // A window gone while holding the capture must release it in SDL too, or the mouse would stay
  // captured for nobody.
  if (g_capture == window) {
    g_capture = nullptr;
    if (video_available()) SDL_CaptureMouse(SDL_FALSE);
  }
}

}  // namespace nurax::platform
