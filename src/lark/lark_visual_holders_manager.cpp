/*
 * Keeps the registered overlay and its lists of holders and listeners, and switches the overlay on
 * and off. While shown, the widget sits in the application's widget manager and receives the input
 * that Impl handles; show saves the cursor settings that hide gives back. Holders and listeners
 * are borrowed pointers, so a holder must be removed before it is destroyed.
 */
#include "lark/lark_visual_holders_manager.h"

#include <algorithm>

#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"
#include "lark/lark_visual_holders_event_listener.h"
#include "lark/lark_visual_holders_impl.h"
#include "lark/sys_font_cache.h"
#include "platform/window/mouse.h"

namespace nurax::lark {

namespace {

// Not owned: set_instance just swaps the pointer, so it has to be set to null before the overlay
// it names is destroyed.
LarkVisualHoldersManager* registered = nullptr;

// Null without a current application or when it is of another type; callers must check.
Lark::LarkAppBase* application() { return dynamic_cast<Lark::LarkAppBase*>(Lark::AppHooks::Current()); }

}  // namespace

LarkVisualHoldersManager::LarkVisualHoldersManager() : impl_(std::make_unique<Impl>()) {}

LarkVisualHoldersManager::~LarkVisualHoldersManager() {
  // The parent knows the widget by a plain pointer, so it must let go before impl_ frees the
  // widget.
  if (impl_->mParent != nullptr) impl_->mParent->RemoveWidget(impl_.get());
  // The label fonts hold the application object, which goes with this.
  SysFontCache::clear();
}

LarkVisualHoldersManager* LarkVisualHoldersManager::instance() { return registered; }

void LarkVisualHoldersManager::set_instance(LarkVisualHoldersManager* manager) { registered = manager; }

bool LarkVisualHoldersManager::is_active() { return registered != nullptr && registered->is_shown(); }

void LarkVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder) {
  // Keeps a holder from being listed twice. Adding a listed holder again also costs it its
  // listeners and its place in the undo and redo records.
  remove_holder(holder);
  impl_->holders.push_back(holder);
}

void LarkVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder) {
  std::vector<RectanglePropertyHolderBase*>& holders = impl_->holders;
  const auto listed = std::find(holders.begin(), holders.end(), holder);
  // An unlisted holder keeps its entry in listeners, so listeners added ahead of add_holder
  // survive it.
  if (listed == holders.end()) return;
  holders.erase(listed);
  impl_->forget(holder);
}

const std::vector<RectanglePropertyHolderBase*>& LarkVisualHoldersManager::holders() const { return impl_->holders; }

void LarkVisualHoldersManager::add_listener(RectanglePropertyHolderBase* holder,
                                            LarkVisualHoldersEventListener* listener) {
  listener->set_ctrl_down(impl_->ctrl_down);
  impl_->listeners[holder].insert(listener);
}

bool LarkVisualHoldersManager::is_shown() const { return impl_->shown; }

void LarkVisualHoldersManager::show() {
  // A second run would save the overlay's own arrow cursor as the one to give back and step the
  // display counter twice.
  if (impl_->shown) return;
  Lark::LarkAppBase* app = application();
  auto* widgets = app != nullptr ? dynamic_cast<Lark::WidgetManager*>(app->mWidgetManager.get()) : nullptr;
  if (widgets != nullptr) {
    impl_->Resize(0, 0, app->mWidth, app->mHeight);
    widgets->AddWidget(impl_.get());
  }
  impl_->shown = true;
  if (widgets != nullptr) widgets->SetFocus(impl_.get());
  if (app != nullptr) {
    // Both settings must be read before the calls below overwrite them.
    impl_->saved_custom_cursors = app->mCustomCursorsEnabled;
    impl_->saved_cursor = app->GetCursor();
    app->SetCursor(Lark::cursor_arrow);
    app->EnableCustomCursors(false);
    platform::ShowCursor(platform::TRUE);
  }
  impl_->tell_selected(true);
}

void LarkVisualHoldersManager::hide() {
  if (!impl_->shown) return;
  if (impl_->mParent != nullptr) impl_->mParent->RemoveWidget(impl_.get());
  impl_->shown = false;
  if (Lark::LarkAppBase* app = application()) {
    app->SetCursor(impl_->saved_cursor);
    app->EnableCustomCursors(impl_->saved_custom_cursors);
    // Undoes show's step of the display counter, which leaves the cursor
    // shown or hidden as it was.
    platform::ShowCursor(platform::FALSE);
  }
  impl_->tell_selected(false);
  impl_->undo.clear();
  impl_->redo.clear();
  // A drag cannot go on under a hidden overlay.
  impl_->open_move.reset();
  impl_->active = nullptr;
}

Lark::Widget& LarkVisualHoldersManager::widget() { return *impl_; }

}  // namespace nurax::lark
