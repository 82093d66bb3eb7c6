/*
 * Maps a thumb's place along a track to a value from 0 to 1 and back. A press on the thumb starts
 * a drag, which reports each changed value; a press elsewhere jumps there, and MouseUp reports the
 * final value in both cases. The thumb position is derived from mVal whenever it is needed, so hit
 * testing and drawing share it.
 */
#include "framework/widget/slider.h"

#include <algorithm>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace Lark {

Slider::Slider(const boost::shared_ptr<Image>& trackImage, const boost::shared_ptr<Image>& thumbImage, int id,
               SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

Slider::~Slider() {
  mTrackImage.reset();
  mThumbImage.reset();
}

int Slider::Length() const { return mHorizontal ? mWidth : mHeight; }

// Without a thumb image the length is 0, so OnThumb is false everywhere and a press can only jump.
int Slider::ThumbLength() const {
  if (!mThumbImage) return 0;
  return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

// The value spans the slider less the thumb, so the thumb stays inside: length 200, thumb 20 and
// value 0.5 give 90.
int Slider::ThumbPosition() const { return static_cast<int>((Length() - ThumbLength()) * mVal); }

bool Slider::OnThumb(int x, int y) const {
  const int point = mHorizontal ? x : y;
  const int position = ThumbPosition();
  return point >= position && point < position + ThumbLength();
}

void Slider::SetValue(double value) {
  mVal = std::clamp(value, 0.0, 1.0);
  MarkDirtyFull();
}

void Slider::MouseDown(int x, int y, int /*clickCount*/) {
  if (OnThumb(x, y)) {
    SetAppCursor(cursor_drag);
    // Keeps the distance from the thumb's start to the grab point, so the thumb does not jump
    // under the mouse. Only the one along the slider's axis is used later.
    mRelX = x - ThumbPosition();
    mRelY = y - ThumbPosition();
    mDragging = true;
  } else if (Length() > 0) {
    // The value jumps to the point; the listener hears it at the release.
    SetValue(static_cast<double>(mHorizontal ? x : y) / Length());
  }
}

void Slider::MouseDrag(int x, int y) {
  if (!mDragging) return;
  // A thumb as long as the slider leaves no way to move: the value stays.
  const int free = Length() - ThumbLength();
  if (free <= 0) return;
  const int point = mHorizontal ? x - mRelX : y - mRelY;
  // With length 200 and thumb 20, a thumb at 90 grabbed at 97 has offset 7; dragging to 115 gives
  // 108 / 180 = 0.6.
  const double value = std::clamp(static_cast<double>(point) / free, 0.0, 1.0);
  // A move that leaves the value alone, such as one across the axis or past an end, is not
  // reported.
  if (value == mVal) return;
  mVal = value;
  mListener->SliderVal(mId, mVal);
  MarkDirtyFull();
}

void Slider::MouseUp(int /*x*/, int /*y*/) {
  mDragging = false;
  SetAppCursor(cursor_arrow);
  mListener->SliderVal(mId, mVal);
}

void Slider::MouseMove(int x, int y) { SetAppCursor(OnThumb(x, y) ? cursor_drag : cursor_arrow); }

void Slider::MouseLeave() {
  // During a drag the cursor keeps its drag shape even when the mouse leaves the slider; MouseUp
  // restores the arrow.
  if (!mDragging) SetAppCursor(cursor_arrow);
}

void Slider::Draw(Graphics* g) {
  if (mTrackImage) {
    Image* track = mTrackImage.get();
    if (mHorizontal) {
      // The track image holds three equal cells side by side: start, repeated middle and end. A
      // vertical slider has them stacked.
      const int cellWidth = track->GetWidth() / 3;
      const int cellHeight = track->GetHeight();
      const int y = (mHeight - cellHeight) / 2;
      g->DrawImage(track, 0, y, Rect(0, 0, cellWidth, cellHeight));
      if (cellWidth > 0) {
        Graphics middle(g);
        middle.ClipRect(cellWidth, y, mWidth - 2 * cellWidth, cellHeight);
        // Rounds up, so the middle is covered and the clip cuts the surplus: width 100 with cells
        // of 30 gives 69 / 30 = 2 tiles, at 30 and 60, clipped at 70.
        const int repeats = (mWidth - cellWidth - 1) / cellWidth;
        for (int i = 1; i <= repeats; ++i) {
          middle.DrawImage(track, i * cellWidth, y, Rect(cellWidth, 0, cellWidth, cellHeight));
        }
      }
      g->DrawImage(track, mWidth - cellWidth, y, Rect(2 * cellWidth, 0, cellWidth, cellHeight));
    } else {
      const int cellWidth = track->GetWidth();
      const int cellHeight = track->GetHeight() / 3;
      g->DrawImage(track, 0, 0, Rect(0, 0, cellWidth, cellHeight));
      if (cellHeight > 0) {
        Graphics middle(g);
        middle.ClipRect(0, cellHeight, cellWidth, mHeight - 2 * cellHeight);
        const int repeats = (mHeight - cellHeight - 1) / cellHeight;
        for (int i = 1; i <= repeats; ++i) {
          middle.DrawImage(track, 0, i * cellHeight, Rect(0, cellHeight, cellWidth, cellHeight));
        }
      }
      g->DrawImage(track, 0, mHeight - cellHeight, Rect(0, 2 * cellHeight, cellWidth, cellHeight));
    }
  }
  if (mThumbImage) {
    if (mHorizontal) {
      g->DrawImage(mThumbImage, ThumbPosition(), (mHeight - mThumbImage->GetHeight()) / 2);
    } else {
      g->DrawImage(mThumbImage, (mWidth - mThumbImage->GetWidth()) / 2, ThumbPosition());
    }
  }
}

}  // namespace Lark
