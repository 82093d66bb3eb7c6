/*
 * Turns SDL's drop events into calls on the drop target registered for a window. take_drop_event
 * gathers file names until SDL reports the drop complete, then queues them and appends a message
 * for the helper window that carries only the drop's id. Once that message is dispatched,
 * helper_procedure takes the entry off the queue and deliver calls the target's DragEnter and
 * Drop. RegisterDragDrop makes the helper on demand, and revoking the last target destroys it and
 * clears the queue.
 */
#include "platform/window/drop_target.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/window/messages.h"
#include "platform/window/mouse.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace nurax::platform {

struct DropFiles {
  std::vector<std::string> names;
};

namespace {

constexpr HRESULT ok = 0;                                               // S_OK
constexpr HRESULT invalid_argument = static_cast<HRESULT>(0x80070057);  // E_INVALIDARG
constexpr UINT deliver_drop_message = WM_USER + 1;
constexpr wchar_t helper_class_name[] = L"OleDropTargetHelper";

struct PendingDrop {
  WPARAM id = 0;  // the wparam of its message
  HWND window = nullptr;
  std::vector<std::string> names;
  POINT point;
};

// Main thread only, as the windows and the pump that fill them.
std::map<HWND, IDropTarget*> g_targets;
// A message-only window whose messages deliver the drops, so that targets
// are called while the program dispatches its messages, as OLE calls them.
HWND g_helper = nullptr;
// Drops whose message has not been dispatched yet, oldest first.
std::deque<PendingDrop> g_pending;
// Not reset when the helper goes, so a message left over from a revoked drop finds no entry
// instead of a newer one.
WPARAM g_next_drop_id = 1;
// The drop SDL is reporting: its window and the files so far.
std::uint32_t g_collecting_window = 0;
std::vector<std::string> g_collecting;

IDropTarget* target_of(HWND window) {
  const auto it = g_targets.find(window);
  return it == g_targets.end() ? nullptr : it->second;
}

// The data object lives on this stack frame and its AddRef does not prolong that, so a target must
// not keep the pointer after Drop returns. The check between the two calls compares pointers
// without using the target, which may already be destroyed by then.
void deliver(const PendingDrop& drop) {
  IDropTarget* target = target_of(drop.window);
  if (target == nullptr) return;
  FileDropData data(drop.names);
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(&data, 0, drop.point, &effect);
  // The target may have been revoked while it took the drag.
  if (target_of(drop.window) != target) return;
  // DragEnter can write to effect, so Drop is given a fresh offer.
  effect = DROPEFFECT_COPY;
  target->Drop(&data, 0, drop.point, &effect);
}

LRESULT helper_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != deliver_drop_message) return DefWindowProcW(window, message, wparam, lparam);
  // A drop of a window revoked since is gone.
  const auto it =
      std::find_if(g_pending.begin(), g_pending.end(), [wparam](const PendingDrop& p) { return p.id == wparam; });
  if (it == g_pending.end()) return 0;
  // Taken out and erased before delivery: the target may revoke its window during the call, which
  // erases from g_pending and would invalidate the iterator.
  const PendingDrop drop = std::move(*it);
  g_pending.erase(it);
  deliver(drop);
  return 0;
}

bool make_helper() {
  // Runs once per process, and a failure is remembered: later calls then fail too without trying
  // again.
  static const bool registered = [] {
    WNDCLASSW helper_class;
    helper_class.lpfnWndProc = helper_procedure;
    helper_class.lpszClassName = helper_class_name;
    return RegisterClassW(&helper_class) != 0;
  }();
  if (!registered) return false;
  if (g_helper == nullptr) {
    g_helper = CreateWindowExW(0, helper_class_name, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  return g_helper != nullptr;
}

void drop_helper() {
  g_pending.clear();
  // g_helper is cleared first, so code run by the destruction already finds no helper.
  const HWND helper = std::exchange(g_helper, nullptr);
  if (helper != nullptr) DestroyWindow(helper);
}

}  // namespace

HRESULT FileDropData::QueryInterface(const InterfaceId& id, void** object) {
  if (object == nullptr) return invalid_argument;
  if (id == IID_IUnknown || id == IID_IDataObject) {
    *object = static_cast<IDataObject*>(this);
    return ok;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT FileDropData::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return invalid_argument;
  // tymed is a set of flags: a request that allows global memory among other media is accepted.
  if (format->cfFormat != CF_HDROP || format->dwAspect != DVASPECT_CONTENT || (format->tymed & TYMED_HGLOBAL) == 0) {
    return DV_E_FORMATETC;
  }
  medium->tymed = TYMED_HGLOBAL;
  // A new list for each call, owned by the medium. The null pUnkForRelease is what makes
  // ReleaseStgMedium delete it.
  medium->hGlobal = new DropFiles{names_};
  medium->pUnkForRelease = nullptr;
  return ok;
}

HRESULT OleInitialize(void*) { return ok; }
void OleUninitialize() {}

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (target == nullptr) return invalid_argument;
  if (!window_list::alive(window)) return DRAGDROP_E_INVALIDHWND;
  if (g_targets.contains(window)) return DRAGDROP_E_ALREADYREGISTERED;
  // Made before the entry is stored, so a failure leaves neither an entry nor a reference behind.
  if (!make_helper()) return invalid_argument;
  g_targets.emplace(window, target);
  target->AddRef();
  return ok;
}

HRESULT RevokeDragDrop(HWND window) {
  // A window destroyed before it was revoked still leaves its entry here.
  const auto it = g_targets.find(window);
  if (it == g_targets.end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->second;
  g_targets.erase(it);
  // The messages of these drops may still be waiting; they find no entry and do nothing.
  std::erase_if(g_pending, [window](const PendingDrop& drop) { return drop.window == window; });
  if (g_targets.empty()) drop_helper();
  // Last, because it may destroy the target; by now the map no longer names it.
  target->Release();
  return ok;
}

void DragAcceptFiles(HWND window, BOOL accept) {
  if (!window_list::alive(window)) return;
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  const DWORD changed = accept != FALSE ? style | WS_EX_ACCEPTFILES : style & ~WS_EX_ACCEPTFILES;
  SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  if (drop == nullptr) return 0;
  // Tested before the range check, which would otherwise answer 0 for it.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->names.size());
  if (index >= drop->names.size()) return 0;
  const std::string& name = drop->names[index];
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  // One byte is kept for the terminator: a name of 10 characters with size 5 copies 4 and returns
  // 4. Size 0 has returned above, as size - 1 would wrap around.
  const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (medium == nullptr) return;
  // With an owner set, the memory is the owner's to free and is not deleted here.
  if (medium->pUnkForRelease != nullptr) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL) {
    delete medium->hGlobal;
  }
  *medium = STGMEDIUM{};
}

bool take_drop_event(const SDL_Event& event, DWORD time, std::vector<MSG>& out) {
  switch (event.type) {
    case SDL_DROPBEGIN:
      g_collecting.clear();
      g_collecting_window = event.drop.windowID;
      return true;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) g_collecting.emplace_back(event.drop.file);
      if (event.drop.windowID != 0) g_collecting_window = event.drop.windowID;
      // The event's string belongs to the receiver; the list holds its own copy, and SDL_free
      // accepts null.
      SDL_free(event.drop.file);
      return true;
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      return true;
    case SDL_DROPCOMPLETE: {
      // Emptied even if the drop is discarded below, so its names cannot turn up in the next one.
      std::vector<std::string> names = std::exchange(g_collecting, {});
      const std::uint32_t sdl_id = event.drop.windowID != 0 ? event.drop.windowID : g_collecting_window;
      g_collecting_window = 0;
      const HWND window = window_list::from_sdl_id(sdl_id);
      if (window == nullptr || names.empty() || target_of(window) == nullptr || g_helper == nullptr) return true;
      // SDL tells no drop point: the mouse is where the files were let go.
      POINT point;
      GetCursorPos(&point);
      const WPARAM id = g_next_drop_id++;
      g_pending.push_back(PendingDrop{id, window, std::move(names), point});
      out.push_back(MSG{g_helper, deliver_drop_message, id, 0, time, point});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace nurax::platform
