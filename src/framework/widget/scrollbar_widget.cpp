/*
 * Turns presses on the track, drags of the thumb and the two arrow buttons into one clamped value,
 * and reports that value to the listener. User input ends in SetValue; ClampValue also reports by
 * itself when a new maximum or page size pushes the value. The thumb's size and position are
 * computed afresh from value, maximum and page size, so drawing and hit testing agree. A press on
 * the track pages once and sets mUpdateMode, Update repeats the paging while the button is held,
 * and MouseUp ends it.
 */
#include "framework/widget/scrollbar_widget.h"

#include <algorithm>

#include "framework/graphics/graphics.h"

namespace Lark {

namespace {

Color Grey(int value) { return Color(value, value, value); }

}  // namespace

// The arrows get ids 0 and 1, by which ButtonPress and ButtonDownTick tell backward from forward.
// Everything starts disabled because the range is still empty; ClampValue enables it once the
// maximum exceeds the page size.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(new ScrollbuttonWidget(0, this, 0)),
      mDownButton(new ScrollbuttonWidget(1, this, 0)),
      mId(id),
      mScrollListener(listener) {
  SetDisabled(true);
  mUpButton->SetDisabled(true);
  mDownButton->SetDisabled(true);
  AddWidget(mUpButton);
  AddWidget(mDownButton);
}

// The buttons leave the container before they are deleted, so it holds no pointer to a freed
// child.
ScrollbarWidget::~ScrollbarWidget() {
  RemoveWidget(mUpButton);
  RemoveWidget(mDownButton);
  delete mUpButton;
  delete mDownButton;
}

// Hides the bar at once, whatever the range; the next ClampValue shows it again if there is
// something to scroll. Passing false leaves the present visibility alone.
void ScrollbarWidget::SetInvisIfNoScroll(bool invisible) {
  mInvisIfNoScroll = invisible;
  if (!invisible) return;
  SetVisible(false);
  mUpButton->SetVisible(false);
  mDownButton->SetVisible(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue) {
  mMaxValue = maxValue;
  ClampValue();
  MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize) {
  mPageSize = pageSize;
  ClampValue();
  MarkDirty();
}

void ScrollbarWidget::SetValue(double value) {
  mValue = value;
  ClampValue();
  // The listener is told even when the value is unchanged, and twice when clamping alters it: with
  // maximum 10 and page 4, SetValue(9) reports 6 from ClampValue and 6 again here.
  mScrollListener->ScrollPosition(mId, mValue);
  MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal) {
  mHorizontal = horizontal;
  mUpButton->mHorizontal = horizontal;
  mDownButton->mHorizontal = horizontal;
}

// SetHorizontal must come first, since the layout follows mHorizontal and is not redone when that
// changes. The buttons are squares with the bar's thickness as side, placed in the bar's own
// coordinates.
void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height) {
  Resize(x, y, width, height);
  if (mHorizontal) {
    mUpButton->Resize(0, 0, height, height);
    mDownButton->Resize(width - height, 0, height, height);
  } else {
    mUpButton->Resize(0, 0, width, width);
    mDownButton->Resize(0, height - width, width, width);
  }
}

// Less than a full step from the end counts too: with maximum 10 and page 4 the last value is 6,
// and 5 is already at the bottom.
bool ScrollbarWidget::AtBottom() { return mMaxValue - mPageSize - mValue <= 1; }

void ScrollbarWidget::GoToBottom() {
  mValue = mMaxValue - mPageSize;
  ClampValue();
  SetValue(mValue);
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int width, int height) {
  const auto fill = [g](const Color& color, int fx, int fy, int fw, int fh) {
    g->SetColor(color);
    g->FillRect(fx, fy, fw, fh);
  };
  fill(Grey(212), x, y, width, height);
  fill(Grey(255), x + 1, y + 1, width - 2, 1);
  fill(Grey(255), x + 1, y + 1, 1, height - 2);
  fill(Grey(0), x, y + height - 1, width, 1);
  fill(Grey(0), x + width - 1, y, 1, height);
  fill(Grey(132), x + 1, y + height - 2, width - 2, 1);
  fill(Grey(132), x + width - 2, y + 1, 1, height - 2);
}

// The buttons are square, so their width is also their length along a vertical bar.
int ScrollbarWidget::GetTrackSize() {
  const int button = mUpButton->mWidth;
  return (mHorizontal ? mWidth : mHeight) - 2 * button;
}

int ScrollbarWidget::GetThumbSize() {
  if (mMaxValue < mPageSize) return 0;
  // Nothing to scroll (a new bar's 0 of 0): the thumb fills the track.
  if (mMaxValue <= 0) return GetTrackSize();
  // The thumb takes the page's share of the track, rounded: a track of 100 with page 5 of 20 gives
  // 25. Page 1 of 50 would give 2, which is raised to 8 so that it can still be grabbed.
  const int size = static_cast<int>(GetTrackSize() * mPageSize / mMaxValue + 0.5);
  return std::max(size, 8);
}

int ScrollbarWidget::GetThumbPosition() {
  const int button = mUpButton->mWidth;
  if (mMaxValue <= mPageSize) return button;
  // The thumb travels over the track less its own length. With track 100, thumb 25, button 16,
  // maximum 20, page 5 and value 6 this is 75 * 6 / 15 + 16 = 46.
  return static_cast<int>((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5) + button;
}

void ScrollbarWidget::ClampValue() {
  const double old = mValue;
  // The upper limit is applied before zero: when the page exceeds the maximum the limit is
  // negative, and the next line brings the value back to 0.
  if (mMaxValue - mPageSize < mValue) mValue = mMaxValue - mPageSize;
  if (mValue < 0) mValue = 0;
  const bool canScroll = mMaxValue > mPageSize;
  SetDisabled(!canScroll);
  mUpButton->SetDisabled(!canScroll);
  mDownButton->SetDisabled(!canScroll);
  if (mInvisIfNoScroll) {
    SetVisible(canScroll);
    mUpButton->SetVisible(canScroll);
    mDownButton->SetVisible(canScroll);
  }
  if (mValue != old) mScrollListener->ScrollPosition(mId, mValue);
}

// The inverse of GetThumbPosition: in the example there, position 46 gives 15 * 30 / 75 = 6. A
// position beyond the track needs no check, as SetValue clamps. Without free travel the division
// is impossible, so the value stays.
void ScrollbarWidget::SetThumbPosition(int position) {
  const int free = GetTrackSize() - GetThumbSize();
  if (free <= 0) return;
  SetValue((mMaxValue - mPageSize) * (position - mUpButton->mWidth) / free);
}

int ScrollbarWidget::ThumbCompare(int x, int y) {
  const int point = mHorizontal ? x : y;
  const int position = GetThumbPosition();
  if (point < position) return -1;
  if (point < position + GetThumbSize()) return 0;
  return 1;
}

void ScrollbarWidget::Update() {
  Widget::Update();
  if (mUpdateMode == 0) return;
  // The mouse position is refreshed by MouseDrag, so paging goes on only while the thumb is short
  // of where the pointer is now.
  const int compare = ThumbCompare(mLastMouseX, mLastMouseY);
  if ((mUpdateMode == 1 && compare == -1) || (mUpdateMode == 2 && compare == 1)) {
    if (++mUpdateAcc >= page_repeat_delay) {
      SetValue(mUpdateMode == 1 ? mValue - mPageSize : mValue + mPageSize);
      // Starting again from 20 rather than 0 makes the next page come after 5 updates instead of
      // 25.
      mUpdateAcc = page_repeat_delay - page_repeat_interval;
    }
  } else {
    // The thumb has reached the mouse.
    mUpdateMode = 0;
    MarkDirty();
  }
}

void ScrollbarWidget::Draw(Graphics* g) {
  const int size = GetThumbSize();
  const int position = GetThumbPosition();
  // The side being paged toward is drawn dark while the track is held.
  const Color before = Grey(mUpdateMode == 1 ? 48 : 232);
  const Color after = Grey(mUpdateMode == 2 ? 48 : 232);
  if (mHorizontal) {
    g->SetColor(before);
    g->FillRect(0, 0, position, mHeight);
    if (size > 0) DrawThumb(g, position, 0, size, mHeight);
    g->SetColor(after);
    g->FillRect(position + size, 0, mWidth - position - size, mHeight);
  } else {
    g->SetColor(before);
    g->FillRect(0, 0, mWidth, position);
    if (size > 0) DrawThumb(g, 0, position, mWidth, size);
    g->SetColor(after);
    g->FillRect(0, position + size, mWidth, mHeight - position - size);
  }
}

void ScrollbarWidget::MouseDown(int x, int y, int /*button*/, int /*clickCount*/) {
  if (!mDisabled) {
    switch (ThumbCompare(x, y)) {
      case -1:
        SetValue(mValue - mPageSize);
        mUpdateMode = 1;
        mUpdateAcc = 0;
        break;
      case 0:
        mPressedOnThumb = true;
        // A drag is measured from the thumb and mouse positions at the press, not from the
        // previous event, so rounding errors do not add up.
        mMouseDownThumbPos = GetThumbPosition();
        mMouseDownX = x;
        mMouseDownY = y;
        break;
      default:
        SetValue(mValue + mPageSize);
        mUpdateMode = 2;
        mUpdateAcc = 0;
        break;
    }
  }
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {
  mUpdateMode = 0;
  mPressedOnThumb = false;
  MarkDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y) {
  if (mPressedOnThumb) {
    SetThumbPosition(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
  }
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::ButtonPress(int id) {
  mButtonAcc = 0;
  SetValue(id == 0 ? mValue - 1 : mValue + 1);
}

// The first 24 ticks do nothing and the 25th steps. The counter then goes back to 24, so each
// further tick steps again until ButtonPress resets it.
void ScrollbarWidget::ButtonDownTick(int id) {
  if (++mButtonAcc < arrow_repeat_delay) return;
  SetValue(id == 0 ? mValue - 1 : mValue + 1);
  mButtonAcc = arrow_repeat_delay - 1;
}

}  // namespace Lark
