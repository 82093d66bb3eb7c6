/*
 * Supplies the default behaviour that concrete widgets build on: visibility, colours, placement,
 * focus, activation and mouse events. Changes of state mark the widget dirty and, where they can
 * alter what lies under a resting mouse, make the manager look again. A widget may have no
 * manager, so each use of it is guarded. Most event handlers are empty hooks, but the
 * three-argument MouseDown and MouseUp translate into the four-argument forms.
 */
#include "framework/widget/widget.h"

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

const Color default_color;  // opaque black

}  // namespace

const bool Widget::mWriteColoredString = true;

Widget::~Widget() = default;

void Widget::Update() {
  ActivateTree();
  WidgetContainer::Update();
}

void Widget::OrderInManagerChanged() {}

void Widget::SetVisible(bool visible) {
  if (mVisible == visible) return;
  mVisible = visible;
  if (visible) {
    MarkDirty();
  } else {
    MarkDirtyFull();
  }
  // The mouse may now be over a different widget although it has not moved.
  if (mWidgetManager != nullptr) mWidgetManager->RehupMouse();
}

void Widget::SetColors(const int colors[][4], int count) {
  // Entries beyond the new count must not survive from a longer table.
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
  MarkDirty();
}

void Widget::SetColors(const int colors[][3], int count) {
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
  MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  // Growing fills the gap with default colours. After SetColor(4) on an empty table, GetColor(2,
  // fallback) returns such an entry and not the fallback.
  if (mColors.size() <= at) mColors.resize(at + 1);
  mColors[at] = color;
  MarkDirty();
}

Color Widget::GetColor(int index, const Color& defaultColor) {
  if (index < 0 || static_cast<std::size_t>(index) >= mColors.size()) return defaultColor;
  return mColors[static_cast<std::size_t>(index)];
}

// Returns a reference, so the fallback is an object with static lifetime. A reference into the
// table lasts only until the table is cleared or grows.
const Color& Widget::GetColor(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mColors.size()) return default_color;
  return mColors[static_cast<std::size_t>(index)];
}

void Widget::SetDisabled(bool disabled) {
  if (mDisabled == disabled) return;
  mDisabled = disabled;
  if (disabled && mWidgetManager != nullptr) mWidgetManager->DisableWidget(this);
  MarkDirty();
  // The widget under the resting mouse is found again without a move.
  WidgetManager* manager = mWidgetManager;
  if (!disabled && manager != nullptr && Contains(manager->mLastMouseX, manager->mLastMouseY)) {
    manager->MousePosition(manager->mLastMouseX, manager->mLastMouseY);
  }
}

void Widget::SetHandCursor(bool hand) { SetAppCursor(hand ? cursor_hand : cursor_arrow); }

void Widget::SetAppCursor(int cursor) {
  if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr) mWidgetManager->mApp->SetCursor(cursor);
}

void Widget::Resize(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height) {
  if (x == mX && y == mY && width == mWidth && height == mHeight) return;
  // Marked before the change for the old rectangle and again after it for the new one.
  MarkDirtyFull();
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  MarkDirty();
  if (mWidgetManager != nullptr) mWidgetManager->RehupMouse();
}

// Goes through the virtual Resize, so an override that lays out children runs for a plain move
// too.
void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOverlay(Graphics* g, int /*priority*/) { DrawOverlay(g); }

void Widget::DrawOverlay(Graphics* /*g*/) {}

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyChar(wchar_t /*character*/) {}

// Tab moves the focus along mTabNext, or mTabPrev with shift; a null link leaves it where it is.
// An override that wants this must pass on the keys it does not use.
void Widget::KeyDown(int key) {
  if (key != widget_key_tab || mWidgetManager == nullptr) return;
  Widget* target = mWidgetManager->IsKeyDown(widget_key_shift) ? mTabPrev : mTabNext;
  if (target != nullptr) mWidgetManager->SetFocus(target);
}

void Widget::KeyUp(int /*key*/) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int /*x*/, int /*y*/) {}

void Widget::MouseDown(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {}

// The click count also encodes the button: 3 is a single click of button 2, a negative count is
// button 1, so -2 is its double click, and the rest is button 0. An override of this form receives
// the raw count and stops the forwarding unless it calls this one.
void Widget::MouseDown(int x, int y, int clickCount) {
  if (clickCount == 3) {
    MouseDown(x, y, 2, 1);
  } else if (clickCount < 0) {
    MouseDown(x, y, 1, -clickCount);
  } else {
    MouseDown(x, y, 0, clickCount);
  }
}

void Widget::MouseUp(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {}

void Widget::MouseUp(int x, int y, int clickCount) {
  // The plain form is called first for every button, then the one that names the button.
  MouseUp(x, y);
  if (clickCount == 3) {
    MouseUp(x, y, 2, 1);
  } else if (clickCount < 0) {
    MouseUp(x, y, 1, -clickCount);
  } else {
    MouseUp(x, y, 0, clickCount);
  }
}

void Widget::MouseUp(int /*x*/, int /*y*/) {}

void Widget::MouseDrag(int /*x*/, int /*y*/) {}

void Widget::MouseWheel(int /*delta*/) {}

bool Widget::IsPointVisible(int /*x*/, int /*y*/) { return true; }

// The right and bottom edges are outside, so adjoining widgets do not both claim a point. The
// point is in the same coordinates as mX and mY, not relative to the widget.
bool Widget::Contains(int x, int y) { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

Rect Widget::GetInsetRect() {
  return Rect(mX + mMouseInsetLeft, mY + mMouseInsetTop, mWidth - mMouseInsetLeft - mMouseInsetRight,
              mHeight - mMouseInsetTop - mMouseInsetBottom);
}

void Widget::Activated() {}

void Widget::Deactivated() {}

void Widget::ActivateTree() {
  // Update calls this each time; mActive limits the widget's own hook here to the first call after
  // a deactivation.
  if (!mActive) {
    mActive = true;
    Activated();
  }
  for (Widget* child : mWidgets) child->Activated();
}

void Widget::DeactivateTree() {
  if (mActive) {
    mActive = false;
    Deactivated();
  }
  for (Widget* child : mWidgets) child->Deactivated();
}

}  // namespace Lark
