/*
 * Turns raw mouse, key and focus events into calls on single widgets and starts the frame
 * recursions from the root of the tree. It tracks the widget under the pointer, the pressed one,
 * the focused one and the modal one; hit tests choose the receiver, and a pressed widget keeps the
 * mouse until its buttons are up. Handlers can re-enter the manager or remove widgets, so these
 * pointers are usually updated before a handler runs. Modal widgets are stacked with the state to
 * restore. A widget leaving the tree passes through DisableWidget, which drops the references to
 * it.
 */
#include "framework/widget/widget_manager.h"

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/widget.h"

namespace Lark {

namespace {

// Quietly unhooks a subtree from a manager that is going away.
void Forget(WidgetContainer* node) {
  node->mWidgetManager = nullptr;
  for (Widget* child : node->mWidgets) Forget(child);
}

}  // namespace

// Maps the signed click count to a mask bit: -2 gives 2, 3 gives 4, and 1 or 2 gives 1.
int ButtonBitOfCount(int clickCount) {
  if (clickCount < 0) return 2;
  if (clickCount == 3) return 4;
  return 1;
}

// The root is its own manager, so AddWidget on it hands a manager to the new child like any other
// node does.
WidgetManager::WidgetManager(LarkAppBase* app) : mApp(app) { mWidgetManager = this; }

WidgetManager::~WidgetManager() {
  mInputProcessor.reset();
  mScreenEffect.reset();
  mPreModalInfoList.clear();
  // The widgets belong to their owners; they must not reach back into this.
  for (Widget* child : mWidgets) {
    Forget(child);
    child->mParent = nullptr;
  }
}

void WidgetManager::MarkAllDirty() { WidgetContainer::MarkAllDirty(); }

void WidgetManager::SysColorChangedAll() { WidgetContainer::SysColorChangedAll(); }

// Takes the margin as equal on both sides: a destination with mX 80 and mWidth 640 gives an mWidth
// of 800.
void WidgetManager::SetMouseMapping(const Rect& destination, const Rect& source) {
  AppWidgetManager::SetMouseMapping(destination, source);
  mWidth = destination.mWidth + 2 * destination.mX;
  mHeight = destination.mHeight + 2 * destination.mY;
}

// Without a modal widget the walk starts out as over. The under flags are derived from the over
// flags, so a lost focus limits both: over flags of 63 and a modifier removing 48 give under flags
// of 15, which still update and draw but take neither mouse nor focus.
void WidgetManager::InitModalFlags(ModalFlagSet* flags) {
  flags->mIsOver = mBaseModalWidget == nullptr;
  flags->mOverFlags = mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags);
  flags->mUnderFlags = mBelowModalFlagsMod.Apply(flags->mOverFlags);
}

bool WidgetManager::UpdateFrame() {
  ModalFlagSet flags;
  InitModalFlags(&flags);
  // The effect advances before the widgets, in seconds: an mUpdateTime of 20 gives 0.02, and no
  // application gives 0.
  if (mScreenEffect) mScreenEffect->Update(mApp != nullptr ? static_cast<float>(mApp->mUpdateTime) / 1000.0f : 0.0f);
  ++mUpdateCnt;
  // With this stamp the manager passes for already updated, so UpdateAll skips its own Update and
  // goes on to the children.
  mLastWMUpdateCount = mUpdateCnt;
  UpdateAll(&flags);
  return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
  ModalFlagSet flags;
  InitModalFlags(&flags);
  UpdateFAll(&flags, fraction);
  return mDirty;
}

// Walks the top-level widgets itself instead of calling DrawAll, so the manager's own Draw and
// clip take no part. mCurrentGraphics is valid only during this call.
void WidgetManager::DrawScreen(Graphics* g) {
  ModalFlagSet flags;
  InitModalFlags(&flags);
  mCurrentGraphics = g;
  if (mScreenEffect) mScreenEffect->BeginFrame();
  for (auto it = mWidgets.begin(); it != mWidgets.end();) {
    Widget* widget = *it++;
    if (!widget->mVisible) continue;
    if (widget == mBaseModalWidget) flags.mIsOver = true;
    Graphics copy(g);
    copy.Translate(widget->mX, widget->mY);
    widget->ActivateTree();
    widget->DrawAll(&flags, &copy);
  }
  mCurrentGraphics = nullptr;
}

bool WidgetManager::DrawScreenFull() {
  Graphics g(mScreenImage);
  g.SetFastStretch(false);
  g.SetLinearBlend(true);
  DrawScreen(&g);
  return true;
}

// The search begins at the top, hence the over flags; it applies the below-modal modifier itself
// once it passes the modal widget. A disabled widget gives null rather than the widget beneath it,
// so it still blocks the mouse.
Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY) {
  ModalFlagSet flags;
  InitModalFlags(&flags);
  Widget* widget = FindWidgetAt(x, y, flags.mOverFlags, nullptr, widgetX, widgetY);
  return widget != nullptr && !widget->mDisabled ? widget : nullptr;
}

void WidgetManager::EnterWidget(Widget* widget) {
  mOverWidget = widget;
  widget->mIsOver = true;
  widget->MouseEnter();
  if (widget->mDoFinger) widget->SetHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
  widget->mIsOver = false;
  widget->MouseLeave();
  if (widget->mDoFinger) widget->SetHandCursor(false);
}

void WidgetManager::DropOverWidget() {
  Widget* widget = mOverWidget;
  if (widget == nullptr) return;
  // Cleared before the handlers, so that a MouseLeave that gets back here does not leave the same
  // widget twice.
  mOverWidget = nullptr;
  LeaveWidget(widget);
}

void WidgetManager::MouseMove(int x, int y) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (mDownButtons != 0) {
    MouseDrag(x, y);
  } else {
    mMouseIn = true;
    MousePosition(x, y);
  }
  if (mInputProcessor) mInputProcessor->MouseMove(x, y);
}

// Finds the widget under the pointer and sends leave, enter and move as needed. RehupMouse calls
// this with unchanged coordinates after the tree has changed; the comparison with the last
// position then spares the same widget a move that did not happen.
void WidgetManager::MousePosition(int x, int y) {
  const int lastX = mLastMouseX;
  const int lastY = mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  int widgetX = 0;
  int widgetY = 0;
  Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
  if (widget != mOverWidget) {
    DropOverWidget();
    if (widget != nullptr) {
      EnterWidget(widget);
      widget->MouseMove(widgetX, widgetY);
    }
  } else if (widget != nullptr && (x != lastX || y != lastY)) {
    widget->MouseMove(widgetX, widgetY);
  }
}

// mActualDownButtons follows the buttons themselves, mDownButtons the presses still to be answered
// by a MouseUp; the second can be cleared early when a widget loses its press.
void WidgetManager::MouseDown(int x, int y, int clickCount) {
  mLastInputUpdateCnt = mUpdateCnt;
  const int bit = ButtonBitOfCount(clickCount);
  mActualDownButtons |= bit;
  MousePosition(x, y);
  // A press outside closes the popup before the receiver is looked up, so the same press reaches
  // what was underneath. Contains takes parent coordinates, which match here because AddPopup
  // makes the popup a direct child.
  if (mPopupWidget != nullptr) {
    auto* popup = dynamic_cast<Widget*>(mPopupWidget);
    const bool inside = popup != nullptr ? popup->Contains(x, y) : false;
    if (!inside) RemovePopup();
  }
  Widget* receiver = GetWidgetAt(x, y, nullptr, nullptr);
  // While another button is held, the pressed widget keeps the mouse.
  if (mLastDownWidget != nullptr) receiver = mLastDownWidget;
  // The bit is set even without a receiver, so a press on empty space turns later moves into drags
  // that enter no widget.
  mDownButtons |= bit;
  // These ids are not the mask bits: the right button is bit 2 but id -1, and the middle one is
  // bit 4 but id 2.
  mLastDownButtonId = clickCount < 0 ? -1 : clickCount == 3 ? 2 : 1;
  mLastDownWidget = receiver;
  if (receiver != nullptr) {
    if (receiver->WantsFocus()) SetFocus(receiver);
    receiver->mIsDown = true;
    const auto origin = receiver->GetAbsPos();
    receiver->MouseDown(x - origin.x, y - origin.y, clickCount);
  }
  if (mInputProcessor) mInputProcessor->MouseDown(x, y, clickCount);
}

void WidgetManager::MouseUp(int x, int y, int clickCount) {
  mLastInputUpdateCnt = mUpdateCnt;
  const int bit = ButtonBitOfCount(clickCount);
  mActualDownButtons &= ~bit;
  // A press that was already taken away has no bit left here, so its widget gets no second
  // MouseUp.
  if (mLastDownWidget != nullptr && (mDownButtons & bit) != 0) {
    mDownButtons &= ~bit;
    Widget* widget = mLastDownWidget;
    // With left and right held the mask is 3; letting go of left leaves 2 and the widget keeps the
    // mouse, and letting go of right leaves 0 and frees it. This happens before the handler runs.
    if (mDownButtons == 0) mLastDownWidget = nullptr;
    widget->mIsDown = false;
    const auto origin = widget->GetAbsPos();
    widget->MouseUp(x - origin.x, y - origin.y, clickCount);
  } else {
    mDownButtons &= ~bit;
  }
  // During a drag only the pressed widget could be entered, so the one now under the pointer is
  // looked up afresh.
  MousePosition(x, y);
  if (mInputProcessor) mInputProcessor->MouseUp(x, y, clickCount);
}

// Drags go to the pressed widget wherever the pointer is. Its over state follows the pointer, so
// it can tell a release on itself from one outside.
void WidgetManager::MouseDrag(int x, int y) {
  mLastInputUpdateCnt = mUpdateCnt;
  mMouseIn = true;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) DropOverWidget();
  if (mLastDownWidget == nullptr) return;
  const auto origin = mLastDownWidget->GetAbsPos();
  mLastDownWidget->MouseDrag(x - origin.x, y - origin.y);
  // The handler may have let go of the widget.
  Widget* pressed = mLastDownWidget;
  if (pressed != nullptr && GetWidgetAt(x, y, nullptr, nullptr) == pressed) {
    if (mOverWidget == nullptr) EnterWidget(pressed);
  } else {
    DropOverWidget();
  }
}

void WidgetManager::MouseWheel(int delta) {
  mLastInputUpdateCnt = mUpdateCnt;
  // The wheel goes to the focused widget, not to the one under the pointer.
  if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(delta);
  if (mInputProcessor) mInputProcessor->MouseWheel(delta);
}

void WidgetManager::MouseExit(int /*x*/, int /*y*/) {
  mLastInputUpdateCnt = mUpdateCnt;
  // Keeps RehupMouse from entering a widget at the last known position after the pointer has gone.
  mMouseIn = false;
  DropOverWidget();
}

void WidgetManager::MouseHover(int x, int y) {
  if (mInputProcessor) mInputProcessor->MouseHover(x, y);
}

void WidgetManager::RequestHover() {
  if (mInputProcessor) mInputProcessor->RequestHover();
}

// Sends one MouseUp for each bit at the last mouse position: buttons of 5 gives the counts 1 and
// 3. Callers clear mDownButtons and mLastDownWidget first, so the handlers already see the mouse
// as free.
void WidgetManager::DoMouseUps(Widget* widget, int buttons) {
  static constexpr int bits[] = {1, 2, 4};
  static constexpr int counts[] = {1, -1, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    if ((buttons & bits[i]) == 0) continue;
    widget->mIsDown = false;
    const auto origin = widget->GetAbsPos();
    widget->MouseUp(mLastMouseX - origin.x, mLastMouseY - origin.y, counts[i]);
  }
}

void WidgetManager::ReleaseMouseButtons() {
  if (mLastDownWidget == nullptr || mDownButtons == 0) return;
  Widget* widget = mLastDownWidget;
  const int buttons = mDownButtons;
  mDownButtons = 0;
  mLastDownWidget = nullptr;
  DoMouseUps(widget, buttons);
}

void WidgetManager::RehupMouse() {
  if (mLastDownWidget != nullptr) {
    // While a button is held only the pressed widget may be the over widget.
    if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget) {
      DropOverWidget();
    }
  } else if (mMouseIn) {
    MousePosition(mLastMouseX, mLastMouseY);
  }
}

void WidgetManager::KeyDown(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  AppWidgetManager::KeyDown(key);
  if (mFocusWidget != nullptr) mFocusWidget->KeyDown(key);
  if (mInputProcessor) mInputProcessor->KeyDown(key);
}

void WidgetManager::KeyUp(int key) {
  mLastInputUpdateCnt = mUpdateCnt;
  AppWidgetManager::KeyUp(key);
  KeyReleased(key);
}

// Shared by KeyUp and LostFocus; the latter avoids KeyUp, so its made-up releases do not count as
// input in mLastInputUpdateCnt.
void WidgetManager::KeyReleased(int key) {
  // Control+Tab belongs to the default tab widget alone.
  if (key == widget_key_tab && IsKeyDown(widget_key_control)) return;
  if (mFocusWidget != nullptr) mFocusWidget->KeyUp(key);
  if (mInputProcessor) mInputProcessor->KeyUp(key);
}

void WidgetManager::KeyChar(wchar_t character) {
  mLastInputUpdateCnt = mUpdateCnt;
  if (character == widget_key_tab && IsKeyDown(widget_key_control)) {
    if (mDefaultTab != nullptr) mDefaultTab->KeyChar(character);
    return;
  }
  if (mFocusWidget != nullptr) mFocusWidget->KeyChar(character);
  if (mInputProcessor) mInputProcessor->KeyChar(character);
}

// A widget that is null or belongs to another manager just clears the focus. While the application
// lacks the focus the choice is only stored, and GotFocus tells the widget later.
void WidgetManager::SetFocus(Widget* widget) {
  if (widget == mFocusWidget) return;
  // Cleared first, so that a LostFocus that moves the focus does not loop.
  Widget* old = mFocusWidget;
  mFocusWidget = nullptr;
  if (old != nullptr) old->LostFocus();
  if (widget != nullptr && widget->mWidgetManager == this) {
    mFocusWidget = widget;
    if (mHasFocus) widget->GotFocus();
  }
}

void WidgetManager::GotFocus() {
  if (mHasFocus) return;
  mHasFocus = true;
  if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
  if (!mHasFocus) return;
  mActualDownButtons = 0;
  // Held keys are released while the focused widget still has the focus, so it gets each KeyUp
  // before its LostFocus. With Tab (9) and Control (17) both held, Tab comes first and is
  // swallowed in KeyReleased as part of Control+Tab.
  for (int key = 0; key < key_count; ++key) {
    if (!IsKeyDown(key)) continue;
    AppWidgetManager::KeyUp(key);
    KeyReleased(key);
  }
  mHasFocus = false;
  // mFocusWidget is kept, so the same widget gets the focus back with the application.
  if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

// Called for each widget that leaves the tree. Pointers are cleared before the matching handler
// runs, so it cannot find the widget through them. The default tab and the modal stack are cleaned
// in DetachFromManager, the popup in RemovedFromManager; a new kind of reference needs a place
// among these.
void WidgetManager::DisableWidget(Widget* widget) {
  if (widget == mOverWidget) DropOverWidget();
  if (widget == mLastDownWidget) {
    mLastDownWidget = nullptr;
    const int buttons = mDownButtons;
    mDownButtons = 0;
    DoMouseUps(widget, buttons);
  }
  if (widget == mFocusWidget) {
    mFocusWidget = nullptr;
    widget->LostFocus();
  }
  if (widget == mBaseModalWidget) mBaseModalWidget = nullptr;
  if (widget == mEffectContainer) mEffectContainer = nullptr;
}

void WidgetManager::SetModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod) {
  mBaseModalWidget = widget;
  mBelowModalFlagsMod = belowModalFlagsMod;
  // Without a modal widget nothing lies below one.
  if (widget == nullptr) return;
  // Only what the modifier removes is taken away: without FLAG_ALLOW_MOUSE in it, a widget below
  // keeps its hover and press, and without FLAG_ALLOW_FOCUS it keeps the focus.
  const bool takesMouse = (belowModalFlagsMod.mRemoveFlags & FLAG_ALLOW_MOUSE) != 0;
  const bool takesFocus = (belowModalFlagsMod.mRemoveFlags & FLAG_ALLOW_FOCUS) != 0;
  if (mOverWidget != nullptr && takesMouse && IsBelow(mOverWidget, widget)) DropOverWidget();
  if (mLastDownWidget != nullptr && takesMouse && IsBelow(mLastDownWidget, widget)) {
    Widget* pressed = mLastDownWidget;
    const int buttons = mDownButtons;
    mDownButtons = 0;
    mLastDownWidget = nullptr;
    DoMouseUps(pressed, buttons);
  }
  if (mFocusWidget != nullptr && takesFocus && IsBelow(mFocusWidget, widget)) {
    Widget* focus = mFocusWidget;
    mFocusWidget = nullptr;
    focus->LostFocus();
  }
}

void WidgetManager::PushModalWidget(Widget* widget, const FlagsModifier& belowModalFlagsMod) {
  // Saved first, because SetModalWidget may clear the very focus that is to be restored.
  mPreModalInfoList.push_back({widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagsMod});
  SetModalWidget(widget, belowModalFlagsMod);
}

void WidgetManager::PushModalWidgetDefault(Widget* widget) { PushModalWidget(widget, mDefaultBelowModalFlagsMod); }

void WidgetManager::PopModalWidget(Widget* widget) {
  bool first = true;
  while (!mPreModalInfoList.empty()) {
    const PreModalInfo info = mPreModalInfoList.back();
    // Only the top of the stack can be popped.
    if (first && info.mBaseModalWidget != widget) return;
    first = false;
    SetModalWidget(info.mPrevBaseModalWidget, info.mPrevBelowModalFlagsMod);
    // A widget that holds the focus by now keeps it; the saved one returns only when there is
    // none.
    if (mFocusWidget == nullptr && info.mPrevFocusWidget != nullptr) {
      mFocusWidget = info.mPrevFocusWidget;
      mFocusWidget->GotFocus();
    }
    mPreModalInfoList.pop_back();
    // Entries whose modal widget has gone are unwound together.
    if (info.mPrevBaseModalWidget != nullptr || mPreModalInfoList.empty()) break;
  }
}

void WidgetManager::AddPopup(Widget* popup) {
  mPopupWidget = popup;
  AddWidget(popup);
}

void WidgetManager::RemovePopup() {
  auto* popup = dynamic_cast<Widget*>(mPopupWidget);
  // Cleared before the removal, so handlers no longer see a popup. The widget is unlinked, not
  // deleted.
  mPopupWidget = nullptr;
  if (popup != nullptr) RemoveWidget(popup);
}

// The container is a plain pointer that DisableWidget clears when it leaves, while the effect is
// shared. DrawAll needs both; with a null container widgets draw as usual.
void WidgetManager::SetScreenEffect(WidgetContainer* container, const boost::shared_ptr<WidgetsFaderEffect>& effect) {
  mEffectContainer = container;
  mScreenEffect = effect;
}

void WidgetManager::SetInputProcessor(const boost::shared_ptr<InputProcessorBase>& processor) {
  mInputProcessor = processor;
}

}  // namespace Lark
