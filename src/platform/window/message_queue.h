// The thread's message queue: SDL events become window messages (see
// event_translation.h), posted messages and timers join them, and the
// program peeks, translates and dispatches them to window procedures.
// Windows and the queue belong to the main thread; PostMessageW may be
// called from any thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "platform/window/window.h"

namespace nurax::platform {

// Posting to every top-level window (and, for a registered message, to the
// other running instance of the program that registered the same name).
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(std::uintptr_t{0xFFFF});

// Takes the first message for the window (any when null) whose number lies
// in [first, last] (both 0: any), removing it with PM_REMOVE. Order: posted
// and input messages as they arrived, then WM_PAINT, then due timers.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The half of a broadcast that leaves this process: a registered message
// posted to the running copy of the program that listens for its name in
// this session (single_instance.h). False when none took it: no copy runs,
// or it runs in another session, where its window cannot be reached.
[[nodiscard]] bool post_to_other_instances(UINT message, WPARAM wparam, LPARAM lparam);
// Calls the window's procedure at once.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Character messages come from the text input itself, so nothing is added here.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exit_code);

using TIMERPROC = void (*)(HWND, UINT, std::uintptr_t, DWORD);
// A timer posts one WM_TIMER (wparam: its id) when due; timer messages do
// not pile up while the program is busy.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT period_ms, TIMERPROC procedure);
BOOL KillTimer(HWND window, std::uintptr_t id);

// A message number shared by every window (and instance) that registers the
// same name; 0 for an empty name. Registering alone does not listen for
// other instances.
UINT RegisterWindowMessageW(const wchar_t* name);
// From now on the registered message is received from the program's other
// instances (single_instance.h): for the copy that holds the program's lock,
// never one refused it, or their broadcasts would reach a copy that ends.
void listen_to_other_instances(UINT message);

// Milliseconds since the window system started, as message times carry.
DWORD message_clock();

// For the window layer: the window is gone.
void forget_window_messages(HWND window);

}  // namespace nurax::platform
