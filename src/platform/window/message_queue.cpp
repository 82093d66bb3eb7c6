/*
 * Gathers SDL events, messages from other instances, posted messages and timers into one
 * Windows-style queue, and hands them to window procedures. Each peek first runs pump, which
 * updates the window records and key table and then appends the translated messages to g_queue.
 * Paint requests and timers are not queued there: a flag on the window and a due time stand for
 * them until a peek builds the message. GetMessageW repeats the peek with short waits between. The
 * take_ helpers and next_timer_wait expect the caller to hold g_mutex, which is not recursive.
 */
#include "platform/window/message_queue.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/window/display.h"
#include "platform/window/drop_target.h"
#include "platform/window/event_translation.h"
#include "platform/window/keyboard.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/single_instance.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window_internal.h"

namespace nurax::platform {
namespace {

// Here due is a message_clock time, which wraps, so it may only be compared through a signed
// difference.
struct Timer {
  HWND window = nullptr;
  std::uintptr_t id = 0;
  DWORD period = 0;
  DWORD due = 0;
  TIMERPROC procedure = nullptr;
};

// Posted messages may come from any thread; everything else is the main
// thread's, under the same lock for simplicity.
std::mutex g_mutex;
std::deque<MSG> g_queue;
std::vector<Timer> g_timers;
std::map<std::wstring, UINT> g_registered;
// Quitting is a flag and not a queued message, so that messages already waiting can be delivered
// first.
bool g_quit = false;
int g_exit_code = 0;
std::uintptr_t g_next_timer_id = 1;

// Set during static initialisation, so message_clock must not be used by initialisers in other
// source files, which may run earlier.
const auto g_clock_start = std::chrono::steady_clock::now();

// A null window accepts messages for every window, including those posted to none. The range
// counts as open only when both ends are 0.
bool matches(const MSG& msg, HWND window, UINT first, UINT last) {
  if (window != nullptr && msg.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

// Whether the video system runs (the queue never starts it: a program
// without windows keeps working without a display).
bool video_running() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// The number is registered with SDL on first use. A local static is initialised once even when
// several threads post at the same time.
Uint32 wake_event_type() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

TranslationTarget translation_target_of(std::uint32_t sdl_id) {
  const HWND handle = window_list::from_sdl_id(sdl_id);
  const Window* w = window_list::record(handle);
  // An SDL window without a record here gets an empty target.
  if (w == nullptr) return {};
  return {handle,
          (w->class_style & CS_DBLCLKS) != 0,
          {w->rect.left, w->rect.top},
          {w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}};
}

// Keeps the window records in step with what the window system did.
void update_window(const SDL_WindowEvent& e) {
  const HWND handle = window_list::from_sdl_id(e.windowID);
  Window* w = window_list::record(handle);
  if (w == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      window_list::set_focused(handle);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The gain of another window may be handled before this loss; without the test the loss
      // would wipe the newer focus.
      if (window_list::focused() == handle) window_list::set_focused(nullptr);
      // Keys held when focus goes count as released.
      for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU,
                      VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        // The release may go to another program and never arrive here, which would leave the key
        // stuck down. The toggle bit is kept.
        note_key(vk, false);
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      w->minimized = true;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      w->minimized = false;
      w->maximized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      w->minimized = false;
      w->maximized = false;
      break;
    case SDL_WINDOWEVENT_MOVED:
      // A move carries only the new corner, so the old size is added back: 10,10,110,60 moved to
      // 30,40 becomes 30,40,130,90.
      w->rect = {e.data1, e.data2, e.data1 + (w->rect.right - w->rect.left), e.data2 + (w->rect.bottom - w->rect.top)};
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      w->rect.right = w->rect.left + e.data1;
      w->rect.bottom = w->rect.top + e.data2;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      w->visible = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      w->visible = false;
      break;
    default:
      break;
  }
  // Frozen while the window is minimized, maximized or full screen, so it keeps the last ordinary
  // placement.
  if (!w->minimized && !w->maximized && !w->full_screen) w->normal_rect = w->rect;
}

// A double-click message takes the place of the second press, so it counts as a press too;
// otherwise the button would read as up while held.
void note_input(const MSG& msg, UINT sided_key) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      note_key(static_cast<UINT>(msg.wParam), down);
      if (sided_key != 0) note_key(sided_key, down);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      note_key(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      note_key(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      note_key(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      note_key(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      note_key(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      note_key(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

// Moves what the window system has into the queue.
void pump() {
  static EventTranslator translator(translation_target_of);
  // Collected without the lock, so other threads can go on posting while SDL is pumped.
  std::vector<MSG> incoming;
  if (video_running()) {
    SDL_PumpEvents();
    SDL_Event events[64];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
      for (int i = 0; i < count; ++i) {
        const SDL_Event& e = events[i];
        const DWORD time = message_clock();
        // Must come before translate, which reads the window's position and size from the record
        // through translation_target_of.
        if (e.type == SDL_WINDOWEVENT) update_window(e.window);
        if (e.type == SDL_QUIT) {
          // A request to end (a signal or the session): close the first window.
          for (HWND handle : window_list::all()) {
            if (sdl_window_of(handle) != nullptr) {
              incoming.push_back(MSG{handle, WM_CLOSE, 0, 0, time, {}});
              break;
            }
          }
          continue;
        }
        if (take_drop_event(e, time, incoming)) continue;
        // Marks where this event's messages begin, so that note_input does not see those of
        // earlier events again.
        const std::size_t first = incoming.size();
        translator.translate(e, time, incoming);
        const UINT sided = (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) ? sided_key_of(e.key.keysym.sym) : 0;
        for (std::size_t k = first; k < incoming.size(); ++k) note_input(incoming[k], sided);
      }
    }
    due_hover_messages(message_clock(), incoming);
  }
  // Outside the video check, so messages from other instances arrive without a display too.
  receive_from_instances(incoming);

  std::lock_guard lock(g_mutex);
  for (MSG& msg : incoming) {
    if (msg.hwnd == nullptr) {  // from another instance: to every top-level window
      for (HWND handle : window_list::all()) {
        MSG copy = msg;
        copy.hwnd = handle;
        g_queue.push_back(copy);
      }
      continue;
    }
    if (msg.message == WM_PAINT) {
      // Several requests for one window merge into a single flag, and so into one WM_PAINT at a
      // time.
      if (Window* w = window_list::record(msg.hwnd)) w->needs_paint = true;
      continue;
    }
    if (msg.message == WM_MOUSELEAVE && !take_mouse_leave(msg.hwnd)) continue;
    if (msg.message == WM_MOUSEMOVE)
      note_mouse_move(msg.hwnd, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, msg.time);
    g_queue.push_back(msg);
  }
}

// Searches from the front, so messages that pass the filter keep their order and the others stay
// queued.
bool take_queued(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  const auto it =
      std::find_if(g_queue.begin(), g_queue.end(), [&](const MSG& m) { return matches(m, window, first, last); });
  if (it == g_queue.end()) return false;
  *msg = *it;
  if (remove) g_queue.erase(it);
  return true;
}

// Takes no remove argument because the flag is left set. A window that never validates gets
// WM_PAINT on every matching peek, and since paints go before timers, it holds those back.
bool take_paint(MSG* msg, HWND window, UINT first, UINT last) {
  for (HWND handle : window_list::all()) {
    const Window* w = window_list::record(handle);
    if (w == nullptr || !w->needs_paint) continue;
    const MSG paint{handle, WM_PAINT, 0, 0, message_clock(), {}};
    if (!matches(paint, window, first, last)) continue;
    *msg = paint;  // stays until the window is validated
    return true;
  }
  return false;
}

bool take_timer(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  const DWORD now = message_clock();
  for (Timer& t : g_timers) {
    // The signed difference stays right when the clock wraps: with due at 0xFFFFFFF0 and now at
    // 0x10 it is 32, so the timer is due.
    if (static_cast<std::int32_t>(now - t.due) < 0) continue;
    const MSG tick{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.procedure), now, {}};
    if (!matches(tick, window, first, last)) continue;
    *msg = tick;
    // Counts from now and not from the missed due time, so late ticks merge: a 50 ms timer due at
    // 1000 and taken at 1230 gives one tick and is next due at 1280.
    if (remove) t.due = now + std::max<DWORD>(t.period, 1);
    return true;
  }
  return false;
}

// At most 10 ms, because messages from other instances, and posts made while no video runs, do not
// end the wait. A timer due in 3 ms gives 3, an overdue one 0.
DWORD next_timer_wait() {
  const DWORD now = message_clock();
  DWORD wait = 10;
  for (const Timer& t : g_timers) {
    const auto left = static_cast<std::int32_t>(t.due - now);
    wait = std::min<DWORD>(wait, left <= 0 ? 0 : static_cast<DWORD>(left));
  }
  return wait;
}

}  // namespace

// Wraps to 0 after about 49.7 days, when the milliseconds outgrow 32 bits.
DWORD message_clock() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_clock_start).count());
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) return FALSE;
  // Must run before the lock is taken, since pump locks the same mutex itself.
  pump();
  const bool removing = (remove & PM_REMOVE) != 0;
  std::lock_guard lock(g_mutex);
  if (take_queued(msg, window, first, last, removing)) return TRUE;
  // Reached only when no queued message matches. The number range is not applied to WM_QUIT, but a
  // peek for one window never sees it.
  if (g_quit && window == nullptr) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_exit_code), 0, message_clock(), {}};
    if (removing) g_quit = false;
    return TRUE;
  }
  if (take_paint(msg, window, first, last)) return TRUE;
  return take_timer(msg, window, first, last, removing) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
  for (;;) {
    if (PeekMessageW(msg, window, first, last, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    DWORD wait = 10;
    {
      // Released before the wait, or no other thread could post during it.
      std::lock_guard lock(g_mutex);
      wait = next_timer_wait();
    }
    if (video_running()) {
      // With a null event SDL only waits and leaves the event in its own queue, where the next
      // pump finds it.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
  }
}

namespace {

std::wstring registered_name_of(UINT message) {
  std::lock_guard lock(g_mutex);
  for (const auto& [name, number] : g_registered) {
    if (number == message) return name;
  }
  return {};
}

}  // namespace

// Goes by name because numbers are given out in order of registration, so another process may have
// a different number for the same name.
bool post_to_other_instances(UINT message, WPARAM wparam, LPARAM lparam) {
  const std::wstring name = registered_name_of(message);
  return !name.empty() && send_to_instances(name, wparam, lparam);
}

void listen_to_other_instances(UINT message) {
  const std::wstring name = registered_name_of(message);
  if (!name.empty()) listen_for_instances(name, message);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    {
      std::lock_guard lock(g_mutex);
      for (HWND handle : window_list::all())
        g_queue.push_back(MSG{handle, message, wparam, lparam, message_clock(), {}});
    }
    // The outcome is dropped: a broadcast returns TRUE even when no other instance took it.
    static_cast<void>(post_to_other_instances(message, wparam, lparam));
  } else {
    if (window != nullptr && !window_list::alive(window)) return FALSE;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(MSG{window, message, wparam, lparam, message_clock(), {}});
  }
  if (video_running()) {
    // Carries no data and only ends the wait in GetMessageW. It is pushed after the message is
    // queued, so the woken thread finds it.
    SDL_Event wake{};
    wake.type = wake_event_type();
    SDL_PushEvent(&wake);
  }
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!window_list::alive(window)) return 0;
  // Looked up on each send, so a replaced window procedure takes effect at once. It runs on the
  // calling thread without g_mutex held, and may therefore post messages or set timers itself.
  const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
  return CallWindowProcW(procedure, window, message, wparam, lparam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A timer with its own procedure bypasses the window procedure, which also lets it work without
  // a window.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exit_code) {
  std::lock_guard lock(g_mutex);
  g_quit = true;
  g_exit_code = exit_code;
}

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT period_ms, TIMERPROC procedure) {
  if (window != nullptr && !window_list::alive(window)) return 0;
  std::lock_guard lock(g_mutex);
  if (window == nullptr) id = g_next_timer_id++;  // a thread timer gets its own id
  const DWORD due = message_clock() + std::max<UINT>(period_ms, 1);
  for (Timer& t : g_timers) {
    // Window and id together identify a timer, so two windows can use the same id.
    if (t.window == window && t.id == id) {  // the same timer again: restarted
      t = {window, id, period_ms, due, procedure};
      return id;
    }
  }
  g_timers.push_back({window, id, period_ms, due, procedure});
  return window == nullptr ? id : (id != 0 ? id : 1);
}

BOOL KillTimer(HWND window, std::uintptr_t id) {
  std::lock_guard lock(g_mutex);
  // The result tells whether a timer was removed; dropping a queued WM_TIMER alone still gives
  // FALSE.
  const auto before = g_timers.size();
  std::erase_if(g_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  // A WM_TIMER already queued by this timer goes too.
  std::erase_if(g_queue, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
  return g_timers.size() != before ? TRUE : FALSE;
}

UINT RegisterWindowMessageW(const wchar_t* name) {
  if (name == nullptr || name[0] == L'\0') return 0;
  std::lock_guard lock(g_mutex);
  auto [it, inserted] = g_registered.emplace(name, 0);
  // The size already includes the new name, hence the minus 1: the first name gets 0xC000 and the
  // second 0xC001. Names are not removed, so a number is never given out twice.
  if (inserted) it->second = WM_REGISTERED_FIRST + static_cast<UINT>(g_registered.size()) - 1;
  return it->second;
}

// Without this, a timer of the closed window would go on producing WM_TIMER for a dead handle.
void forget_window_messages(HWND window) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_queue, [&](const MSG& m) { return m.hwnd == window; });
  std::erase_if(g_timers, [&](const Timer& t) { return t.window == window; });
}

}  // namespace nurax::platform
