/*
 * Owns the single drop manager and keeps the main window's drop registration in step with its list
 * of receivers. Its state lives in DropManager_Impl_, which the drop target changes during a drag
 * and this code changes when receivers come and go. create() must run before instance() gives
 * anything, and destroy() undoes both the window registration and the OLE start.
 */
#include "lark/services/drop_manager.h"

#include <algorithm>
#include <utility>

#include "framework/app/app_hooks.h"
#include "framework/app/lark_app_base.h"
#include "lark/services/drop_manager_impl.h"
#include "lark/services/drop_target.h"
#include "platform/window/drop_target.h"

namespace nurax::lark {
namespace {

constexpr platform::HRESULT ok = 0;  // S_OK

// The process's one manager.
DropManager* the_manager = nullptr;

}  // namespace

DropReceiver* DropManager_Impl_::find_receiver(const DropPoint& point, bool accepting_only) const {
  // Where rectangles overlap, the receiver added earlier wins.
  for (DropReceiver* receiver : receivers) {
    if (receiver->contains(point) && (!accepting_only || receiver->accepts_drop())) return receiver;
  }
  return nullptr;
}

platform::HWND drop_main_window() {
  const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
  return app == nullptr ? nullptr : app->mHWnd;
}

DropManager::DropManager() : impl_(std::make_unique<DropManager_Impl_>()) {
  // The target gets a plain pointer to the state, so it must not be called once the manager is
  // deleted.
  impl_->drop_target = std::make_shared<DropTarget>(impl_.get());
}

DropManager::~DropManager() = default;

void DropManager::create() {
  if (the_manager != nullptr) return;
  the_manager = new DropManager();
  (void)platform::OleInitialize(nullptr);
}

DropManager* DropManager::instance() { return the_manager; }

void DropManager::destroy() {
  if (the_manager == nullptr) return;
  DropManager_Impl_& m = *the_manager->impl_;
  // The window must not keep the target that goes with the manager.
  if (m.accepting) {
    platform::DragAcceptFiles(m.registered_window, platform::FALSE);
    // Revoking is due only if RegisterDragDrop succeeded; accepting alone does not tell, as it is
    // set either way.
    if (m.registration_result == ok) (void)platform::RevokeDragDrop(m.registered_window);
  }
  // The global is null before the destructor runs, and OLE is closed only after the manager has
  // let go of its target.
  delete std::exchange(the_manager, nullptr);
  platform::OleUninitialize();
}

void DropManager::add_receiver(DropReceiver* receiver) {
  DropManager_Impl_& m = *impl_;
  const platform::HWND window = drop_main_window();
  // Without a window the receiver is still listed, and registration waits for a later add_receiver
  // call.
  if (window != nullptr && !m.accepting) {
    platform::DragAcceptFiles(window, platform::TRUE);
    m.accepting = true;
    m.registered_window = window;
    m.registration_result = platform::RegisterDragDrop(window, m.drop_target.get());
  }
  m.receivers.push_back(receiver);
}

void DropManager::remove_receiver(DropReceiver* receiver) {
  DropManager_Impl_& m = *impl_;
  // A receiver removed during a drag gets no on_drag_leave; clearing the pointer keeps later drag
  // events from reaching it.
  if (m.current_receiver == receiver) m.current_receiver = nullptr;
  if (const auto it = std::find(m.receivers.begin(), m.receivers.end(), receiver); it != m.receivers.end()) {
    m.receivers.erase(it);
  }
  if (m.receivers.empty() && m.accepting) {
    platform::DragAcceptFiles(m.registered_window, platform::FALSE);
    m.accepting = false;
    if (m.registration_result == ok) (void)platform::RevokeDragDrop(m.registered_window);
  }
}

DropReceiver* DropManager::current_receiver() const { return impl_->current_receiver; }
bool DropManager::dragging() const { return impl_->dragging; }
void DropManager::set_dragging(bool dragging) { impl_->dragging = dragging; }
bool DropManager::accepting() const { return impl_->accepting; }
platform::IDropTarget* DropManager::drop_target() const { return impl_->drop_target.get(); }

void DropManager::cancel() {
  // The state is cleared before the callback, so the receiver already finds no current receiver if
  // it asks the manager.
  DropReceiver* left = std::exchange(impl_->current_receiver, nullptr);
  impl_->files.clear();
  if (left != nullptr) left->on_drag_leave();
}

}  // namespace nurax::lark
