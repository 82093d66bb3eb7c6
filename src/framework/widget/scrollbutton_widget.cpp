/*
 * Paints a bevelled button with a small triangle, built from four one-pixel strips, that points
 * along the scroll bar. The base class supplies the pressed state and the clicks; the id,
 * mArrowType and mHorizontal choose the direction.
 */
#include "framework/widget/scrollbutton_widget.h"

#include "framework/graphics/graphics.h"

namespace Lark {

namespace {

Color ButtonGrey(int value) { return Color(value, value, value); }

}  // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mArrowType(arrowType) {}

void ScrollbuttonWidget::Draw(Graphics* g) {
  const auto fill = [g](int grey, int x, int y, int width, int height) {
    g->SetColor(ButtonGrey(grey));
    g->FillRect(x, y, width, height);
  };
  fill(212, 0, 0, mWidth, mHeight);
  int offset = 0;
  if (IsButtonDown()) {
    g->SetColor(ButtonGrey(132));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    // A pressed button moves its arrow one pixel right and down.
    offset = 1;
  } else {
    fill(255, 1, 1, mWidth - 2, 1);
    fill(255, 1, 1, 1, mHeight - 2);
    fill(0, 0, mHeight - 1, mWidth, 1);
    fill(0, mWidth - 1, 0, 1, mHeight);
    fill(132, 1, mHeight - 2, mWidth - 2, 1);
    fill(132, mWidth - 2, 1, 1, mHeight - 2);
  }
  g->SetColor(mDisabled ? ButtonGrey(132) : ButtonGrey(0));
  const bool horizontal = mHorizontal || mArrowType == 3 || mArrowType == 4;
  for (int i = 0; i < 4; ++i) {
    if (!horizontal) {
      const bool down = mId != 0 && mArrowType != 1;
      // Strip i is 1 + 2 * i wide, so the tip is at i = 0. In a 16 by 16 button the up arrow runs
      // from y 6, width 1, to y 9, width 7; the down arrow takes the same rows in reverse.
      const int y = down ? (mHeight - 4) / 2 + offset + 3 - i : (mHeight - 4) / 2 + offset + i;
      g->FillRect(mWidth / 2 - i - 1 + offset, y, 1 + 2 * i, 1);
    } else {
      const bool right = mId != 0 && mArrowType != 3;
      const int x = right ? (mWidth - 4) / 2 + offset + 3 - i : (mWidth - 4) / 2 + offset + i;
      g->FillRect(x, mHeight / 2 - i - 1 + offset, 1, 1 + 2 * i);
    }
  }
}

}  // namespace Lark
