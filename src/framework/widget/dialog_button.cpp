/*
 * Draws a button from a single component image stretched as a nine-grid, with the label centred on
 * top. It keeps the state, fade and listener handling of ButtonWidget and replaces only the
 * drawing and the default colours.
 */
#include "framework/widget/dialog_button.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace Lark {

namespace {

constexpr int dialog_button_colors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                           {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
constexpr int default_charset = 1;

}  // namespace

DialogButton::DialogButton(const boost::shared_ptr<Image>& componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
  mDoFinger = true;
  SetColors(dialog_button_colors, 6);
}

void DialogButton::Draw(Graphics* g) {
  if (mBtnNoDraw) return;
  // Returns before EnsureFont, so in this case the base class picks its own font size of 10
  // instead of 12.
  if (!mComponentImage) {
    ButtonWidget::Draw(g);
    return;
  }
  EnsureFont(12, default_charset);
  const bool pressed = IsButtonDown();
  Image* image = mComponentImage.get();
  const Rect dest(0, 0, mWidth, mHeight);
  // A normal rectangle with a width means the component image holds several states; otherwise the
  // whole image serves for all of them.
  if (mNormalRect.mWidth != 0) {
    if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
      g->DrawImageNineGrid(mDisabledRect, dest, image);
    } else if (pressed) {
      g->DrawImageNineGrid(mDownRect, dest, image);
    } else if (mOverAlpha > 0) {
      if (mOverAlpha < 1) g->DrawImageNineGrid(mNormalRect, dest, image);
      g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
      g->SetColorizeImages(true);
      g->DrawImageNineGrid(mOverRect, dest, image);
      g->SetColorizeImages(false);
    } else if (mIsOver) {
      g->DrawImageNineGrid(mOverRect, dest, image);
    } else {
      g->DrawImageNineGrid(mNormalRect, dest, image);
    }
    // The image is already drawn here, so only the label shifts; in the other branch the image
    // shifts with it.
    if (pressed) g->Translate(mTranslateX, mTranslateY);
  } else {
    if (pressed) g->Translate(mTranslateX, mTranslateY);
    g->DrawImageNineGrid(dest, image);
  }
  if (mFont) {
    g->SetFont(mFont);
    g->SetColor(GetColor(mIsOver ? button_color_label_over : button_color_label));
    const int ascent = mFont->GetAscent();
    const int x = mTextOffsetX + (mWidth - mFont->StringWidth(mLabel)) / 2;
    const int y = mTextOffsetY + (ascent + mHeight - ascent / 6 - mFont->GetAscentPadding() - 1) / 2;
    g->DrawString(mLabel, x, y);
  }
  // Takes back the shift, as the caller goes on using the same Graphics.
  if (pressed) g->Translate(-mTranslateX, -mTranslateY);
}

}  // namespace Lark
