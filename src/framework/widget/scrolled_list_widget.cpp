/*
 * Joins a list and two scroll bars into one widget and keeps them in step through ScrollPosition.
 * The bars report there by id: the vertical one moves the list's lines, the horizontal one sets
 * the list's pixel offset. Keys change the selection or a bar's value, never the list's position
 * directly, so bars and lines cannot drift apart.
 */
#include "framework/widget/scrolled_list_widget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/widget_manager.h"
#include "platform/window/virtual_keys.h"

namespace Lark {

namespace {

constexpr int vertical_bar_id = 0;
constexpr int horizontal_bar_id = 1;
// The list's text sits 4 pixels inside each edge.
constexpr int list_text_margins = 8;

}  // namespace

// The character width is kept at 1 or more, even without a font, because UpdateHorizontalBar
// divides by it.
ScrolledListWidget::ScrolledListWidget(int id, const boost::shared_ptr<Font>& font, ListListener* listener)
    : mList(id, font, listener),
      mVertical(vertical_bar_id, this),
      mHorizontal(horizontal_bar_id, this),
      mCharWidth(std::max(font ? font->CharWidth(L'x') : 0, 1)) {
  mList.mScrollbar = &mVertical;
  mHorizontal.SetHorizontal(true);
  AddWidget(&mList);
  AddWidget(&mVertical);
  AddWidget(&mHorizontal);
}

// The children are members, destroyed after this body, so they must leave the container here while
// they are still alive.
ScrolledListWidget::~ScrolledListWidget() {
  RemoveWidget(&mHorizontal);
  RemoveWidget(&mVertical);
  RemoveWidget(&mList);
}

int ScrolledListWidget::AddLine(const std::wstring& line) {
  const int index = mList.AddLine(line, false);
  // The extent only grows; a shorter line leaves it as it was.
  if (mList.mFont) mExtent = std::max(mExtent, mList.mFont->StringWidth(line) + mCharWidth);
  UpdateHorizontalBar();
  return index;
}

void ScrolledListWidget::ShowLine(int index) {
  const double page = std::max(mList.mPageSize, 1.0);
  if (index < mVertical.mValue) {
    mVertical.SetValue(index);
  } else if (index + 1 > mVertical.mValue + page) {
    mVertical.SetValue(index + 1 - page);
  }
}

void ScrolledListWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const int listWidth = std::max(width - bar_size, 0);
  const int listHeight = std::max(height - bar_size, 0);
  mList.Resize(0, 0, listWidth, listHeight);
  mVertical.ResizeScrollbar(listWidth, 0, bar_size, listHeight);
  mHorizontal.ResizeScrollbar(0, listHeight, listWidth, bar_size);
  // Comes after the list's resize, because the page size is taken from the list's new width.
  UpdateHorizontalBar();
}

// Converts pixels to characters. With characters 8 wide, an extent of 200 and a list 88 wide, the
// maximum is 25 and the page 10; the last value, 15, becomes an offset of 120 pixels in
// ScrollPosition.
void ScrolledListWidget::UpdateHorizontalBar() {
  mHorizontal.SetMaxValue(static_cast<double>(mExtent) / mCharWidth);
  mHorizontal.SetPageSize(static_cast<double>(std::max(mList.mWidth - list_text_margins, 0)) / mCharWidth);
}

void ScrolledListWidget::Draw(Graphics* g) {
  // The corner between the two bars.
  g->SetColor(Color(212, 212, 212));
  g->FillRect(mList.mWidth, mList.mHeight, mWidth - mList.mWidth, mHeight - mList.mHeight);
}

void ScrolledListWidget::KeyDown(int key) {
  using namespace nurax::platform;
  const int count = mList.GetLineCount();
  const int selected = mList.mSelectIdx;
  const bool hasSelection = selected >= 0 && selected < count;
  // One line less than the whole lines in view, so a page move keeps a line of context: a page
  // size of 10.5 moves by 9. It is at least 1, so the keys still work in a tiny list.
  const int page = std::max(static_cast<int>(mList.mPageSize) - 1, 1);
  // Without a selection a move first selects the top line in view.
  const auto by = [&](int lines) { return hasSelection ? selected + lines : static_cast<int>(mList.mPosition); };
  switch (static_cast<UINT>(key)) {
    case VK_LEFT:
      return mHorizontal.SetValue(mHorizontal.mValue - 1);
    case VK_RIGHT:
      return mHorizontal.SetValue(mHorizontal.mValue + 1);
    case VK_UP:
      return SelectLine(by(-1));
    case VK_DOWN:
      return SelectLine(by(1));
    case VK_PRIOR:
      return SelectLine(by(-page));
    case VK_NEXT:
      return SelectLine(by(page));
    case VK_HOME:
      return SelectLine(0);
    case VK_END:
      return SelectLine(count - 1);
    default:
      return Widget::KeyDown(key);
  }
}

void ScrolledListWidget::SelectLine(int index) {
  const int count = mList.GetLineCount();
  // An empty list has no valid index, and std::clamp requires its lower bound not to exceed the
  // upper.
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  mList.SetSelect(index);
  ShowLine(index);
}

void ScrolledListWidget::MouseWheel(int delta) {
  // The list moves a fixed step whatever the delta: once per notch.
  for (int notch = 0; notch < std::abs(delta); ++notch) mList.MouseWheel(delta);
}

void ScrolledListWidget::ScrollPosition(int scrollbarId, double position) {
  if (scrollbarId == horizontal_bar_id) {
    mList.mHorizontalOffset = static_cast<int>(position * mCharWidth + 0.5);
    mList.MarkDirty();
    return;
  }
  mList.ScrollPosition(scrollbarId, position);
  // Follows the list's move, so that the hover is worked out from the new position.
  RehupHilite();
}

// Replays the last mouse position as a move, converted to the list's coordinates, but only while
// the list itself is under the mouse.
void ScrolledListWidget::RehupHilite() {
  if (mWidgetManager == nullptr || mWidgetManager->mOverWidget != &mList) return;
  const nurax::math::Point2<int> origin = mList.GetAbsPos();
  mList.MouseMove(mWidgetManager->mLastMouseX - origin.x, mWidgetManager->mLastMouseY - origin.y);
}

}  // namespace Lark
