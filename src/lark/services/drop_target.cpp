/*
 * Turns the OLE calls for a drag over the main window into receiver callbacks. DragEnter reads the
 * file names and stores them, because DragOver brings only a point and may have to announce the
 * files to another receiver. DragOver moves the drag between receivers, and DragLeave or a drop
 * with files ends it. The state is shared with the manager through DropManager_Impl_ and is
 * updated before a receiver is called.
 */
#include "lark/services/drop_target.h"

#include "lark/services/drop_manager_impl.h"
#include "platform/window/window.h"

namespace nurax::lark {
namespace {

constexpr platform::HRESULT target_ok = 0;  // S_OK

// A screen point in the main window's client coordinates.
DropPoint to_client(platform::POINTL point) {
  // Without a main window the point stays in screen coordinates.
  if (const platform::HWND window = drop_main_window()) platform::ScreenToClient(window, &point);
  return {point.x, point.y};
}

void report_copy(platform::DWORD* effect) {
  // Dropped files are only named, never moved or taken over.
  if (effect != nullptr) *effect = platform::DROPEFFECT_COPY;
}

}  // namespace

// True means the data offered a file list, which may still be empty, so callers check the names as
// well.
bool read_dropped_files(platform::IDataObject* data, std::vector<std::string>& names) {
  names.clear();
  if (data == nullptr) return false;
  platform::FORMATETC format;
  format.cfFormat = platform::CF_HDROP;
  format.dwAspect = platform::DVASPECT_CONTENT;
  // -1 asks for all of the data, as CF_HDROP is not split into pieces.
  format.lindex = -1;
  format.tymed = platform::TYMED_HGLOBAL;
  platform::STGMEDIUM medium;
  if (platform::FAILED(data->GetData(&format, &medium))) return false;
  const platform::HDROP drop = medium.hGlobal;
  // The index 0xFFFFFFFF makes the function return the number of files.
  const platform::UINT count = platform::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (platform::UINT i = 0; i < count; ++i) {
    // Paths are read whole: a fixed buffer would cut long ones into other names.
    std::string name(platform::DragQueryFileA(drop, i, nullptr, 0), '\0');
    // The length query leaves out the terminating zero, but the buffer size must include it: a
    // path of 12 characters gets a string of 12 and a size of 13.
    name.resize(platform::DragQueryFileA(drop, i, name.data(), static_cast<platform::UINT>(name.size() + 1)));
    names.push_back(std::move(name));
  }
  // The medium belongs to the caller after a successful GetData, and the names have been copied
  // out by now.
  platform::ReleaseStgMedium(&medium);
  return true;
}

platform::HRESULT DropTarget::QueryInterface(const platform::InterfaceId& id, void** object) {
  if (object == nullptr) return platform::E_NOINTERFACE;
  if (id == platform::IID_IUnknown || id == platform::IID_IDropTarget) {
    *object = static_cast<platform::IDropTarget*>(this);
    return target_ok;
  }
  *object = nullptr;
  return platform::E_NOINTERFACE;
}

platform::HRESULT DropTarget::DragEnter(platform::IDataObject* data, platform::DWORD, platform::POINTL point,
                                        platform::DWORD* effect) {
  std::vector<std::string> names;
  // A drag without a file list changes neither the shared state nor the effect.
  if (!read_dropped_files(data, names)) return target_ok;
  DropManager_Impl_& m = *manager_;
  m.dragging = true;
  report_copy(effect);
  if (names.empty()) return target_ok;
  const DropPoint at = to_client(point);
  m.files = names;
  m.current_receiver = m.find_receiver(at, true);
  // The receiver gets the local list, so it stays intact even if the callback calls cancel(),
  // which clears the stored one.
  if (m.current_receiver != nullptr) m.current_receiver->on_drag_enter(at, names);
  return target_ok;
}

platform::HRESULT DropTarget::DragOver(platform::DWORD, platform::POINTL point, platform::DWORD* effect) {
  DropManager_Impl_& m = *manager_;
  const DropPoint at = to_client(point);
  report_copy(effect);
  // The current receiver keeps the drag while it holds the point and accepts, even where one added
  // earlier overlaps it.
  if (m.current_receiver != nullptr && m.current_receiver->contains(at) && m.current_receiver->accepts_drop()) {
    m.current_receiver->on_drag_over(at);
    return target_ok;
  }
  // The old receiver hears of the leave before another hears of the enter, and its pointer is
  // cleared first.
  if (DropReceiver* left = m.current_receiver) {
    m.current_receiver = nullptr;
    left->on_drag_leave();
  }
  m.current_receiver = m.find_receiver(at, true);
  if (m.current_receiver != nullptr) {
    // A copy, because the callback may clear the stored names through the manager.
    const std::vector<std::string> names = m.files;
    m.current_receiver->on_drag_enter(at, names);
  }
  // Reached when the drag changes receiver and also on each move over no receiver.
  if (const platform::HWND window = drop_main_window()) platform::SetFocus(window);
  return target_ok;
}

platform::HRESULT DropTarget::DragLeave() {
  DropManager_Impl_& m = *manager_;
  DropReceiver* left = m.current_receiver;
  m.current_receiver = nullptr;
  m.files.clear();
  m.dragging = false;
  // Called last, so the receiver finds the drag already over.
  if (left != nullptr) left->on_drag_leave();
  return target_ok;
}

platform::HRESULT DropTarget::Drop(platform::IDataObject* data, platform::DWORD, platform::POINTL point,
                                   platform::DWORD* effect) {
  std::vector<std::string> names;
  if (!read_dropped_files(data, names) || names.empty()) return target_ok;
  DropManager_Impl_& m = *manager_;
  const DropPoint at = to_client(point);
  report_copy(effect);
  // Whether it takes drags is not asked: a drop inside a receiver is its own.
  DropReceiver* receiver = m.find_receiver(at, false);
  // The drag ends before the receiver hears of it, so it may call the manager.
  m.current_receiver = nullptr;
  m.files.clear();
  m.dragging = false;
  if (receiver != nullptr) receiver->on_drop(at, names);
  return target_ok;
}

}  // namespace nurax::lark
