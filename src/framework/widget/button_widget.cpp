/*
 * Draws a push button and turns mouse events into listener calls. The mouse handlers report to the
 * listener and mark the widget dirty, Update moves the over-image fade one step and sends the hold
 * ticks, and Draw picks the look from the down, over and disabled flags and the fade value
 * mOverAlpha. Draw has two modes: state images when a button or down image is set, otherwise a box
 * built from filled strips. The listener is called without a null check, so it must be set and
 * must outlive the button.
 */
#include "framework/widget/button_widget.h"

#include "framework/app/lark_app_base.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

// In the order of the button_color_ constants. Both label entries are black, so a button without
// an over image looks the same while hovered, and OverLookChanges can save the redraw.
constexpr int button_colors[][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
constexpr int ansi_charset = 0;

// Sums of steps such as 0.1 miss the bounds by a rounding error; a fade of
// ten steps of 0.1 ends on the tenth update.
constexpr double fade_tolerance = 1e-9;

// The signed click count of a press decoded into button and count.
int SignedCount(int button, int clickCount) {
  // A double click with button 1 gives -2; button 2 gives 3 whatever its count, so a listener
  // can't tell it from a triple click of button 0.
  if (button == 1) return -clickCount;
  if (button == 2) return 3;
  return clickCount;
}

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener) {
  mHasAlpha = true;
  SetColors(button_colors, 6);
}

ButtonWidget::~ButtonWidget() = default;

bool ButtonWidget::HaveButtonImage(const boost::shared_ptr<Image>& image, const Rect& rect) const {
  return image || rect.mWidth != 0;
}

bool ButtonWidget::OverLookChanges() const {
  // Errs towards a redraw: a colour table too short to compare counts as a change.
  return mIsDown || HaveButtonImage(mOverImage, mOverRect) || mColors.size() < 2 || mColors[1] != mColors[0];
}

void ButtonWidget::EnsureFont(int pointSize, int charSet) {
  // A font once set is kept, so the size asked for matters only on the first call with a label. An
  // empty label needs no font, and Draw then skips the text.
  if (mFont || mLabel.empty()) return;
  AppHooks* app = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
  if (app == nullptr) app = AppHooks::Current();
  mFont.reset(new SysFont(app, "Arial Unicode MS", pointSize, charSet, false, false, false));
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& rect, int x, int y) {
  // Every state rectangle addresses the one button image.
  if (rect.mWidth != 0) {
    if (mButtonImage) g->DrawImage(mButtonImage.get(), x, y, rect);
  } else if (image != nullptr) {
    g->DrawImage(image, x, y);
  }
}

void ButtonWidget::SetFont(const boost::shared_ptr<Font>& font) {
  mFont = font;
  MarkDirty();
}

// Dragging off a held button shows it released, and coming back shows it pressed again.
bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::Update() {
  Widget::Update();
  if (mIsDown && mIsOver) mButtonListener->ButtonDownTick(mId);
  if (!mIsDown && !mIsOver && mOverAlpha > 0) {
    // A step of 0.25 takes a full fade from 1 to 0 in four updates. While the button is held the
    // fade-out waits, even with the mouse elsewhere.
    mOverAlpha = mOverAlphaSpeed > 0 ? mOverAlpha - mOverAlphaSpeed : 0;
    if (mOverAlpha < fade_tolerance) mOverAlpha = 0;
    MarkDirty();
  } else if (mIsOver && mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
    mOverAlpha += mOverAlphaFadeInSpeed;
    if (mOverAlpha > 1 - fade_tolerance) mOverAlpha = 1;
    MarkDirty();
  }
}

void ButtonWidget::Draw(Graphics* g) {
  if (mBtnNoDraw) return;
  EnsureFont(10, ansi_charset);
  // Works as an exclusive or: an inverted button looks pressed at rest and released while held.
  const bool pressed = IsButtonDown() != mInverted;

  int labelX = 0;
  int labelY = 0;
  if (mFont) {
    const int labelWidth = mFont->StringWidth(mLabel);
    if (mLabelJustify == 0) {
      labelX = (mWidth - labelWidth) / 2;
    } else if (mLabelJustify == 1) {
      labelX = mWidth - labelWidth;
    }
    const int ascent = mFont->GetAscent();
    // The baseline that centres the text: a height of 30 and an ascent of 12 give (30 - 2 - 1 +
    // 12) / 2 = 19.
    labelY = (mHeight - ascent / 6 - 1 + ascent) / 2;
    g->SetFont(mFont);
  }
  const auto drawLabel = [&](int color, int x, int y) {
    if (!mFont || mLabel.empty()) return;
    g->SetColor(GetColor(color));
    g->DrawString(mLabel, x, y);
  };
  const int labelColor = mIsOver ? button_color_label_over : button_color_label;

  if (mButtonImage || mDownImage) {
    if (pressed) {
      // Without a down image the press is shown by shifting the over image, or else the normal
      // one, by one pixel.
      if (HaveButtonImage(mDownImage, mDownRect)) {
        DrawButtonImage(g, mDownImage.get(), mDownRect, 0, 0);
      } else if (HaveButtonImage(mOverImage, mOverRect)) {
        DrawButtonImage(g, mOverImage.get(), mOverRect, 1, 1);
      } else {
        DrawButtonImage(g, mButtonImage.get(), mNormalRect, 1, 1);
      }
      drawLabel(button_color_label_over, labelX + 1, labelY + 1);
      return;
    }
    const bool haveNormal = HaveButtonImage(mButtonImage, mNormalRect);
    const bool haveOver = HaveButtonImage(mOverImage, mOverRect);
    if (mDisabled && HaveButtonImage(mDisabledImage, mDisabledRect)) {
      DrawButtonImage(g, mDisabledImage.get(), mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0 && haveOver) {
      // The over image is blended on top of the normal one; at 0.5 its alpha is 127. At 1 it
      // covers fully and the normal image is skipped.
      if (haveNormal && mOverAlpha < 1) DrawButtonImage(g, mButtonImage.get(), mNormalRect, 0, 0);
      g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
      g->SetColorizeImages(true);
      DrawButtonImage(g, mOverImage.get(), mOverRect, 0, 0);
      // Switched off again so that the images drawn after this one are not tinted.
      g->SetColorizeImages(false);
    } else if ((mIsOver || mIsDown) && haveOver) {
      DrawButtonImage(g, mOverImage.get(), mOverRect, 0, 0);
    } else if (haveNormal) {
      DrawButtonImage(g, mButtonImage.get(), mNormalRect, 0, 0);
    }
    drawLabel(labelColor, labelX, labelY);
    return;
  }

  const auto fill = [g, this](int color, int x, int y, int width, int height) {
    g->SetColor(GetColor(color));
    g->FillRect(x, y, width, height);
  };
  if (!mFrameNoDraw) fill(button_color_background, 0, 0, mWidth, mHeight);
  if (pressed) {
    if (!mFrameNoDraw) {
      // Dark strips on the top and left with light ones on the bottom and right make the box look
      // sunken; the released look swaps them.
      fill(button_color_dark, 0, 0, mWidth - 1, 1);
      fill(button_color_dark, 0, 0, 1, mHeight - 1);
      fill(button_color_light, 0, mHeight - 1, mWidth, 1);
      fill(button_color_light, mWidth - 1, 0, 1, mHeight);
      fill(button_color_medium, 1, 1, mWidth - 3, 1);
      fill(button_color_medium, 1, 1, 1, mHeight - 3);
    }
    drawLabel(labelColor, labelX + 1, labelY + 1);
  } else {
    if (!mFrameNoDraw) {
      fill(button_color_light, 0, 0, mWidth - 1, 1);
      fill(button_color_light, 0, 0, 1, mHeight - 1);
      fill(button_color_dark, 0, mHeight - 1, mWidth, 1);
      fill(button_color_dark, mWidth - 1, 0, 1, mHeight);
      fill(button_color_medium, 1, mHeight - 2, mWidth - 2, 1);
      fill(button_color_medium, mWidth - 2, 1, 1, mHeight - 2);
    }
    drawLabel(labelColor, labelX, labelY);
  }
}

void ButtonWidget::SetDisabled(bool disabled) {
  Widget::SetDisabled(disabled);
  if (HaveButtonImage(mDisabledImage, mDisabledRect)) MarkDirty();
}

void ButtonWidget::MouseEnter() {
  // Without a fade-in, a fade-out still running is dropped, so that Draw shows the over image at
  // full strength.
  if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0) mOverAlpha = 0;
  if (OverLookChanges()) MarkDirty();
  mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
  if (mOverAlphaSpeed == 0 && mOverAlpha > 0) {
    mOverAlpha = 0;
  } else if (mOverAlphaSpeed > 0 && mOverAlpha == 0) {
    mOverAlpha = 1;  // a fade-out from full
  }
  if (OverLookChanges()) MarkDirty();
  mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) { mButtonListener->ButtonMouseMove(mId, x, y); }

void ButtonWidget::MouseDown(int /*x*/, int /*y*/, int button, int clickCount) {
  // The listener must leave the button alive, since MarkDirty runs on it afterwards. The same
  // holds for MouseUp.
  mButtonListener->ButtonPress(mId, SignedCount(button, clickCount));
  MarkDirty();
}

void ButtonWidget::MouseUp(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {
  // A release counts as a click only over the button and while the manager has the focus.
  if (mIsOver && mWidgetManager != nullptr && mWidgetManager->mHasFocus) mButtonListener->ButtonDepress(mId);
  MarkDirty();
}

}  // namespace Lark
