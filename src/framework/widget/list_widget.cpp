/*
 * Keeps the text lines of one column and lets several lists, linked by mParentList and mChildList,
 * act as the columns of one table. Operations on whole rows walk Chain, so inserting, removing,
 * selecting, highlighting and sorting reach the linked columns at the same index, while SetLine
 * changes one column alone. Scrolling arrives through ScrollPosition, which stores a position
 * counted in lines; Draw and MouseMove both turn it into rows. Clicks and highlight changes go to
 * the listener, which decides what to select.
 */
#include "framework/widget/list_widget.h"

#include <algorithm>
#include <numeric>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/scrollbar_widget.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

// Default RGB values for the six table entries; the row count must match the 6 passed to SetColors
// in the constructor.
constexpr int list_colors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                  {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};
const std::wstring filler_line = L"-";

// Check the range before converting: a negative index would become a huge unsigned one.
std::size_t Index(int index) { return static_cast<std::size_t>(index); }

}  // namespace

ListWidget::ListWidget(int id, const boost::shared_ptr<Font>& font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font ? font->GetHeight() : -1) {
  SetColors(list_colors, 6);
}

ListWidget::~ListWidget() = default;

// Collects the linked columns from the topmost parent down, this list included, whichever column
// it is called on. With A over B over C, a call on B climbs to A and returns A, B, C.
std::vector<ListWidget*> ListWidget::Chain() {
  ListWidget* top = this;
  // A cycle of links would never end: stop where the walk comes back.
  for (int guard = 0; top->mParentList != nullptr && top->mParentList != this && guard < 1000; ++guard) {
    top = top->mParentList;
  }
  std::vector<ListWidget*> chain;
  for (ListWidget* list = top; list != nullptr && chain.size() < 1000; list = list->mChildList) {
    // A child link that leads back to a collected column ends the walk, so no column is changed
    // twice by one operation.
    if (std::find(chain.begin(), chain.end(), list) != chain.end()) break;
    chain.push_back(list);
  }
  return chain;
}

int ListWidget::LineHeight() const {
  // An mItemHeight of -1 means that rows take the font's height; without a font the result is 0,
  // which callers must check before dividing.
  if (mItemHeight != -1) return mItemHeight;
  return mFont ? mFont->GetHeight() : 0;
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

std::wstring ListWidget::GetStringAt(int index) {
  if (index < 0 || index >= GetLineCount()) return {};
  return mLines[Index(index)];
}

int ListWidget::GetLineIdx(const std::wstring& line) {
  const auto it = std::find(mLines.begin(), mLines.end(), line);
  return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

int ListWidget::AddLine(const std::wstring& line, bool alphabetically) {
  int index = GetLineCount();
  if (alphabetically) {
    // Finds the first line greater than the new one, so a duplicate goes after its equals and the
    // end is used if none is greater. Adding b to a, c gives index 1. The lines must already be in
    // ascending order for the result to be sorted.
    const auto it = std::find_if(mLines.begin(), mLines.end(), [&line](const std::wstring& l) { return l > line; });
    index = static_cast<int>(it - mLines.begin());
  }
  const Color color = GetColor(list_color_text);
  for (ListWidget* list : Chain()) {
    // A shorter column takes the row at its own end, since inserting past the end is undefined.
    // The other columns get the filler until SetLine gives them their text.
    const int at = std::min(index, list->GetLineCount());
    list->mLines.insert(list->mLines.begin() + at, list == this ? line : filler_line);
    list->mLineColors.insert(list->mLineColors.begin() + std::min(at, static_cast<int>(list->mLineColors.size())),
                             color);
    list->MarkDirty();
  }
  if (mScrollbar != nullptr) mScrollbar->SetMaxValue(GetLineCount());
  return index;
}

void ListWidget::SetLine(int index, const std::wstring& line) {
  if (index < 0 || index >= GetLineCount()) return;
  mLines[Index(index)] = line;
  MarkDirty();
}

// Colours the first line with this text; an unknown text gives -1, which SetLineColor ignores.
void ListWidget::SetColor(const std::wstring& line, const Color& color) { SetLineColor(GetLineIdx(line), color); }

void ListWidget::SetLineColor(int index, const Color& color) {
  if (index < 0 || index >= GetLineCount()) return;
  for (ListWidget* list : Chain()) {
    if (Index(index) < list->mLineColors.size()) list->mLineColors[Index(index)] = color;
    list->MarkDirty();
  }
}

void ListWidget::RemoveLine(int index) {
  if (index < 0 || index >= GetLineCount()) return;
  for (ListWidget* list : Chain()) {
    // Each column is checked by itself, as the index was tested against this list only and another
    // column may be shorter.
    if (Index(index) < list->mLines.size()) list->mLines.erase(list->mLines.begin() + index);
    if (Index(index) < list->mLineColors.size()) list->mLineColors.erase(list->mLineColors.begin() + index);
    list->MarkDirty();
  }
  if (mScrollbar != nullptr) mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll() {
  for (ListWidget* list : Chain()) {
    list->mLines.clear();
    list->mLineColors.clear();
    list->mHiliteIdx = -1;
    list->mSelectIdx = -1;
    list->MarkDirty();
  }
  if (mScrollbar != nullptr) mScrollbar->SetMaxValue(0);
}

// The index is not checked: -1 or one past the end matches no row in Draw, so nothing is shown as
// selected.
void ListWidget::SetSelect(int index) {
  for (ListWidget* list : Chain()) {
    list->mSelectIdx = index;
    list->MarkDirty();
  }
}

int ListWidget::GetOptimalWidth() {
  if (mLines.empty() || !mFont) return 16;
  int widest = 0;
  for (const std::wstring& line : mLines) widest = std::max(widest, mFont->StringWidth(line));
  return widest + 16;
}

int ListWidget::GetOptimalHeight() { return LineHeight() * GetLineCount() + 8; }

void ListWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const int lineHeight = LineHeight();
  // Takes off 4 pixels of margin at top and bottom: height 108 with lines of 20 gives 100 / 20 = 5
  // lines. The test keeps the page at 1 or more, even for a tiny list or one with no line height.
  mPageSize = lineHeight > 0 && lineHeight + 8 < mHeight ? (mHeight - 8) / lineHeight : 1;
  if (mScrollbar != nullptr) mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::ScrollPosition(int scrollbarId, double position) {
  // Passes the position down the child links so that the columns scroll together; parents are not
  // told, so the call belongs on the topmost list.
  if (mChildList != nullptr) mChildList->ScrollPosition(scrollbarId, position);
  mPosition = position;
  MarkDirty();
}

void ListWidget::OrderInManagerChanged() {
  // Columns and scroll bar stay above the list.
  if (mWidgetManager == nullptr) return;
  if (mChildList != nullptr) mWidgetManager->PutInfront(mChildList, this);
  if (mScrollbar != nullptr) mWidgetManager->PutInfront(mScrollbar, this);
}

void ListWidget::SetHilite(int index) {
  for (ListWidget* list : Chain()) {
    const int old = list->mHiliteIdx;
    // Stored before the listener is called, so a callback that reads mHiliteIdx sees the new row.
    // Each column reports to its own listener under its own id, and only on a change.
    list->mHiliteIdx = index;
    if (old != index && list->mListListener != nullptr) list->mListListener->ListHiliteChanged(list->mId, old, index);
    list->MarkDirty();
  }
}

void ListWidget::MouseMove(int /*x*/, int y) {
  const int lineHeight = LineHeight();
  if (lineHeight <= 0) return;
  // The reverse of the row placement in Draw: with lines of 20 and position 2, y 34 gives 30 / 20
  // = 1, plus 2, row 3, which is drawn from y 24 to 44. A place beyond the lines becomes -1, no
  // highlight.
  int index = static_cast<int>((y - 4) / lineHeight + mPosition);
  if (index < 0 || index >= GetLineCount()) index = -1;
  if (index == mHiliteIdx) return;
  SetHilite(index);
  SetAppCursor(mHiliteIdx != -1 && mFingerWhenHilited ? cursor_hand : cursor_arrow);
}

void ListWidget::MouseLeave() {
  SetHilite(-1);
  SetAppCursor(cursor_arrow);
}

void ListWidget::MouseDown(int /*x*/, int /*y*/, int /*button*/, int clickCount) {
  // Selecting is left to the listener.
  if (mHiliteIdx != -1 && mListListener != nullptr) mListListener->ListClicked(mId, mHiliteIdx, clickCount);
}

void ListWidget::MouseWheel(int delta) {
  if (mScrollbar == nullptr) return;
  if (delta > 0) {
    // The step is 5 per wheel event whatever the size of delta; a positive delta moves towards the
    // first line.
    mScrollbar->SetValue(mScrollbar->mValue - 5);
  } else if (delta < 0) {
    mScrollbar->SetValue(mScrollbar->mValue + 5);
  }
}

void ListWidget::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mListListener != nullptr) mListListener->ListClosed(mId);
}

std::wstring ListWidget::GetSortKey(int index) {
  std::wstring key = GetStringAt(index);
  // Left padding with zeros makes numbers compare correctly as text: with a key length of 3, 9 and
  // 10 become 009 and 010, while unpadded 10 would come before 9.
  if (static_cast<int>(key.size()) < mSortKeyLength) key.insert(0, Index(mSortKeyLength) - key.size(), L'0');
  if (mChildList == nullptr) return key;
  // The column joined first is the main key and the other breaks ties; the recursion brings in the
  // columns further down.
  if (mSortFromChild) return mChildList->GetSortKey(index) + key;
  return key + mChildList->GetSortKey(index);
}

void ListWidget::Sort(bool ascending) {
  const int count = GetLineCount();
  std::vector<std::wstring> keys;
  for (int i = 0; i < count; ++i) keys.push_back(GetSortKey(i));
  // Holds old row numbers in their new order, so one result can rearrange every column: sorting b,
  // a, c upwards leaves 1, 0, 2.
  std::vector<int> order(Index(count));
  std::iota(order.begin(), order.end(), 0);
  // Equal keys never swap: the sort is stable.
  for (int i = count - 1; i >= 1; --i) {
    for (int j = 0; j < i; ++j) {
      const std::wstring& a = keys[Index(j)];
      const std::wstring& b = keys[Index(j + 1)];
      if (ascending ? a > b : a < b) {
        std::swap(keys[Index(j)], keys[Index(j + 1)]);
        std::swap(order[Index(j)], order[Index(j + 1)]);
      }
    }
  }
  for (ListWidget* list : Chain()) {
    if (list->mLines.size() != Index(count)) continue;  // a column out of step keeps its order
    std::vector<std::wstring> lines;
    std::vector<Color> colors;
    for (int from : order) {
      lines.push_back(list->mLines[Index(from)]);
      if (Index(from) < list->mLineColors.size()) colors.push_back(list->mLineColors[Index(from)]);
    }
    list->mLines = std::move(lines);
    // Colours move with their lines; the size check leaves them alone when there are more colours
    // than lines.
    if (colors.size() == list->mLineColors.size()) list->mLineColors = std::move(colors);
    list->MarkDirty();
  }
}

void ListWidget::Draw(Graphics* g) {
  g->SetColor(GetColor(list_color_background));
  g->FillRect(0, 0, mWidth, mHeight);
  Graphics text(g);
  // Text keeps 4 pixels clear on every side, while the selection bar below may use the full width;
  // both stay inside the same top and bottom margin.
  text.ClipRect(4, 4, mWidth - 8, mHeight - 8);
  text.SetFont(mFont);
  Graphics selection(g);
  selection.ClipRect(0, 4, mWidth, mHeight - 8);

  const int lineHeight = LineHeight();
  const int first = std::max(static_cast<int>(mPosition), 0);
  // One row more than a page, because a fractional position shows parts of rows at both ends: at
  // 2.5 with a page of 5, rows 2 to 8 are tried and the clip cuts the excess.
  const int last = std::min(first + static_cast<int>(mPageSize) + 1, GetLineCount() - 1);
  const int fontHeight = mFont ? mFont->GetHeight() : 0;
  const int offsetY = mItemHeight == -1 ? 0 : (mItemHeight - fontHeight) / 2;
  for (int i = first; i <= last; ++i) {
    const int y = static_cast<int>((i - mPosition) * lineHeight) + 4;
    if (i == mSelectIdx || (i == mHiliteIdx && mDrawSelectWhenHilited)) {
      selection.SetColor(GetColor(list_color_select));
      selection.FillRect(0, y, mWidth, lineHeight);
    }
    const Color lineColor = Index(i) < mLineColors.size() ? mLineColors[Index(i)] : GetColor(list_color_text);
    Color color = lineColor;
    // The highlight wins over the selection for the text colour. A table with fewer than six
    // entries has no selected text colour, so the line's own is kept.
    if (i == mHiliteIdx) {
      color = GetColor(list_color_hilite);
    } else if (i == mSelectIdx) {
      color = mColors.size() < 6 ? lineColor : GetColor(list_color_select_text);
    }
    if (!mFont) continue;
    const std::wstring& line = mLines[Index(i)];
    const int textWidth = mFont->StringWidth(line);
    // Left, centred or right: at width 200, a text of 60 starts at 4, 70 or 136, before the
    // horizontal offset is taken off.
    const int x = (mJustify == 0   ? 4
                   : mJustify == 1 ? (mWidth - textWidth) / 2
                                   : mWidth - textWidth - 4) -
                  mHorizontalOffset;
    text.SetColor(color);
    text.DrawString(line, x, mFont->GetAscent() + y + offsetY);
  }
  if (mDrawOutline) {
    g->SetColor(GetColor(list_color_outline));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  }
}

}  // namespace Lark
