/*
 * Holds the drawing state for one destination image and passes clipped drawing calls on to it.
 * Callers use their own coordinates; the methods add the translation, cut against mClipRect, which
 * is in destination coordinates, and hand over the current colour and mode. Calls reach the image
 * through Destination(), which first makes this context the image's current one, since several
 * contexts may share an image. The constructor begins drawing and the destructor ends it, so the
 * image must outlive the context.
 */
#include "framework/graphics/graphics.h"

#include <new>

#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/empty_image.h"
#include "framework/graphics/image.h"

namespace Lark {

Graphics::Graphics(Image* destination) {
  // A null destination is replaced by the shared empty image, so the other methods need no null
  // check.
  mDestImage = destination ? destination : &EmptyImage::Instance();
  mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
  mViewport = {0, 0, static_cast<float>(mDestImage->GetWidth()), static_cast<float>(mDestImage->GetHeight())};
  // The Direct3D screen image sets mIsScreen when drawing begins on it.
  begin_draw();
}

// The copy draws to the same image as other and takes over as that image's current context.
Graphics::Graphics(const Graphics* other) : GraphicsState(*other) { mDestImage->mGraphics = this; }

Graphics::~Graphics() {
  // Must come before the link is cleared, because end_draw() goes through Destination(), which
  // sets the link to this context again.
  end_draw();
  // The image must not keep pointing at a context that no longer exists.
  if (mDestImage->mGraphics == this) mDestImage->mGraphics = nullptr;
}

std::unique_ptr<Graphics> Graphics::Create() const {
  // Gives null when memory runs out, instead of throwing.
  return std::unique_ptr<Graphics>(new (std::nothrow) Graphics(this));
}

void Graphics::begin_draw() {
  // The flag lets repeated calls pass without effect, so the image gets one begin for each end.
  if (mBegun) return;
  mBegun = true;
  Destination()->begin_draw();
}

void Graphics::end_draw() {
  if (!mBegun) return;
  mBegun = false;
  Destination()->end_draw();
}

// Stores only the GraphicsState part of this object; PopState() puts that part back and leaves the
// rest alone.
void Graphics::PushState() { mStateStack.push_back(*this); }

void Graphics::PopState() {
  if (mStateStack.empty()) return;
  static_cast<GraphicsState&>(*this) = mStateStack.back();
  mStateStack.pop_back();
}

Image* Graphics::Destination() {
  mDestImage->mGraphics = this;
  return mDestImage;
}

const Color& Graphics::ImageColor() const { return mColorizeImages ? mColor : Color::White; }

int Graphics::TranslatedX(int x) const { return TruncToInt(static_cast<double>(mTransX) + x); }

int Graphics::TranslatedY(int y) const { return TruncToInt(static_cast<double>(mTransY) + y); }

void Graphics::ClearClipRect() {
  Image* destination = Destination();
  mClipRect = Rect(0, 0, destination->GetWidth(), destination->GetHeight());
}

void Graphics::ClipRect(int x, int y, int width, int height) {
  // Intersecting can only shrink the clip. To widen it again, use ClearClipRect() or restore a
  // pushed state.
  mClipRect = mClipRect.Intersection(Rect(TranslatedX(x), TranslatedY(y), width, height));
}

void Graphics::FillRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  const Rect rect = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(mClipRect);
  Destination()->FillRect(rect, mColor, mDrawMode);
}

void Graphics::FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Graphics::DrawRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  const int left = TranslatedX(x);
  const int top = TranslatedY(y);
  // The right and bottom edges lie at x + width and y + height, so a 10 by 5 rectangle covers 11
  // by 6 pixels.
  const Rect outline(left, top, width + 1, height + 1);
  if (outline.Intersection(mClipRect) == outline) {
    Destination()->DrawRect(Rect(left, top, width, height), mColor, mDrawMode);
    return;
  }
  // Partly clipped: four fills, each clipped on its own.
  FillRect(x, y, width + 1, 1);
  FillRect(x, y + height, width + 1, 1);
  // The sides start one row down and are height - 1 long, so no corner is painted twice, which
  // would show with a translucent colour. x and y are passed untranslated, because FillRect() adds
  // the translation itself.
  FillRect(x, y + 1, 1, height - 1);
  FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Graphics::DrawLine(int startX, int startY, int endX, int endY) {
  double x1 = static_cast<double>(mTransX) + startX;
  double y1 = static_cast<double>(mTransY) + startY;
  double x2 = static_cast<double>(mTransX) + endX;
  double y2 = static_cast<double>(mTransY) + endY;
  if (!ClipLine(x1, y1, x2, y2)) return;
  Destination()->DrawLine(x1, y1, x2, y2, mColor, mDrawMode);
}

// Cuts the line to the clip rectangle, first in x and then in y. With a clip of 0, 0, 10, 10, the
// line from (-5, 0) to (5, 10) first moves its left end to (0, 5), then its lower end to (4, 9).
// When nothing is left it returns false and the arguments keep their values.
bool Graphics::ClipLine(double& startX, double& startY, double& endX, double& endY) const {
  struct Point {
    double x;
    double y;
  };
  const double left = mClipRect.mX;
  const double top = mClipRect.mY;
  const double right = left + mClipRect.mWidth;
  const double bottom = top + mClipRect.mHeight;
  const Point start{startX, startY};
  const Point end{endX, endY};
  // Each move below happens only when the two coordinates differ, so no
  // division is by zero.
  Point a = start.x <= end.x ? start : end;
  Point b = start.x <= end.x ? end : start;
  if (left > a.x) {
    if (left > b.x) return false;
    a.y += (b.y - a.y) * (left - a.x) / (b.x - a.x);
    a.x = left;
  }
  if (right <= b.x) {
    if (right <= a.x) return false;
    b.y += (b.y - a.y) / (b.x - a.x) * (right - 1 - b.x);
    // The right edge is exclusive, so the last column a line may reach is right - 1; the bottom
    // edge works the same way.
    b.x = right - 1;
  }
  Point c = a.y <= b.y ? a : b;
  Point d = a.y <= b.y ? b : a;
  if (top > c.y) {
    if (top > d.y) return false;
    c.x += (d.x - c.x) * (top - c.y) / (d.y - c.y);
    c.y = top;
  }
  if (bottom <= d.y) {
    if (bottom <= c.y) return false;
    d.x += (d.x - c.x) / (d.y - c.y) * (bottom - 1 - d.y);
    d.y = bottom - 1;
  }
  // The ends come back sorted from top to bottom, so start and end may have changed places.
  startX = c.x;
  startY = c.y;
  endX = d.x;
  endY = d.y;
  return true;
}

void Graphics::DrawString(const std::wstring& text, int x, int y) {
  if (!mFont) return;
  // Called only to make this context the image's current one before the font draws.
  Destination();
  mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

}  // namespace Lark
