// Image placements of Graphics: at a point, stretched, mirrored, at float
// positions, rotated, through a matrix or a transform, and as triangles.
#include <cmath>
#include <cstdint>

#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/matrix3.h"
#include "framework/transform.h"

namespace Lark {

namespace {

// A view reports its own size, so this is taken before Resolve swaps the pointer for the parent.
Rect WholeImage(const Image& image) { return Rect(0, 0, image.GetWidth(), image.GetHeight()); }

// A view is drawn from its parent, one level up, with the source moved by
// the view's offset.
void Resolve(Image*& image, Rect& srcRect) {
  // Source (4, 4, 8, 8) of a view placed at (32, 16) becomes (36, 20, 8, 8) of the parent, which
  // the view's own reference keeps alive.
  if (!image->mParent) return;
  srcRect.mX += image->mViewRect.mX;
  srcRect.mY += image->mViewRect.mY;
  image = image->mParent.get();
}

// A source reaching left of or above the image is cut at 0, and the
// destination moves by the cut, so the slots never read outside the image.
template <class T>
void CutNegativeOrigin(Rect& srcRect, T& x, T& y) {
  // Source (-3, 0, 10, 5) at x 20 becomes (0, 0, 7, 5) at x 23. One wholly left of 0 ends with
  // zero or negative width.
  if (srcRect.mX < 0) {
    x -= static_cast<T>(srcRect.mX);
    srcRect.mWidth += srcRect.mX;
    srcRect.mX = 0;
  }
  if (srcRect.mY < 0) {
    y -= static_cast<T>(srcRect.mY);
    srcRect.mHeight += srcRect.mY;
    srcRect.mY = 0;
  }
}

// Whether `srcRect` reaches past the right or bottom of `image`; a negative
// origin is not tested.
bool ReachesPast(const Rect& srcRect, const Image& image) {
  // The 64-bit sums keep a huge origin or size from wrapping. Touching the edge passes: 4 + 6 in
  // an image 10 wide.
  return std::int64_t{srcRect.mX} + srcRect.mWidth > image.GetWidth() ||
         std::int64_t{srcRect.mY} + srcRect.mHeight > image.GetHeight();
}

}  // namespace

void Graphics::DrawImage(Image* image, int x, int y) {
  if (!image) return;
  if (mScaleX != 1 || mScaleY != 1) {
    DrawImage(image, x, y, WholeImage(*image));
    return;
  }
  // The translation is truncated before x is added, while TranslatedX truncates the sum: with
  // translation 0.5 and x -1 this gives -1 and TranslatedX 0.
  const int left = x + TruncToInt(mTransX);
  const int top = y + TruncToInt(mTransY);
  const Rect dest = Rect(left, top, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
  // Left 10 with a clip starting at 14 makes the source start at column 4.
  Rect src(dest.mX - left, dest.mY - top, dest.mWidth, dest.mHeight);
  Resolve(image, src);
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
  Destination()->Blt(image, dest.mX, dest.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect) {
  if (!image) return;
  Rect src = srcRect;
  // The cut moves x and y before translation and scaling, so under a scale the shift is scaled
  // with the rest.
  CutNegativeOrigin(src, x, y);
  // Compared with the image passed in, before a view is resolved.
  if (ReachesPast(src, *image)) return;
  Resolve(image, src);
  const int left = x + TruncToInt(mTransX);
  const int top = y + TruncToInt(mTransY);
  if (mScaleX == 1 && mScaleY == 1) {
    const Rect dest = Rect(left, top, src.mWidth, src.mHeight).Intersection(mClipRect);
    if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
    const Rect cut(dest.mX - left + src.mX, dest.mY - top + src.mY, dest.mWidth, dest.mHeight);
    Destination()->Blt(image, dest.mX, dest.mY, cut, ImageColor(), mDrawMode);
    return;
  }
  // Scaled: stretched about the scale origin; the slot clips.
  const float width = std::ceil(static_cast<float>(src.mWidth) * mScaleX);
  // Sizes round up and positions round down, with the scale origin as fixed point: at scale 1.5
  // and origin 4, a source 5 wide at left 10 becomes 8 wide at floor(6 * 1.5) + 4 = 13.
  const float height = std::ceil(static_cast<float>(src.mHeight) * mScaleY);
  const float scaledLeft = std::floor((static_cast<float>(left) - mScaleOrigX) * mScaleX) + mScaleOrigX;
  const float scaledTop = std::floor((static_cast<float>(top) - mScaleOrigY) * mScaleY) + mScaleOrigY;
  const Rect dest(TruncToInt(scaledLeft), TruncToInt(scaledTop), TruncToInt(width), TruncToInt(height));
  Destination()->StretchBlt(image, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage(const boost::shared_ptr<Image>& image, int x, int y) { DrawImage(image.get(), x, y); }

void Graphics::DrawImage(const boost::shared_ptr<Image>& image, int x, int y, const Rect& srcRect) {
  DrawImage(image.get(), x, y, srcRect);
}

void Graphics::DrawImage(Image* image, int x, int y, int width, int height) {
  if (!image) return;
  DrawImage(image, Rect(x, y, width, height), WholeImage(*image));
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect) {
  if (!image) return;
  Rect src = srcRect;
  Resolve(image, src);
  const Rect dest(TranslatedX(destRect.mX), TranslatedY(destRect.mY), destRect.mWidth, destRect.mHeight);
  // Cutting the destination here would mean cutting the source in proportion, so the whole stretch
  // goes to the slot with the clip.
  Destination()->StretchBlt(image, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror) {
  if (!image) return;
  Rect src = srcRect;
  Resolve(image, src);
  // Unmirrored draws take DrawImage's path with its origin cut and scale; the mirrored path below
  // applies neither.
  if (!mirror) {
    DrawImage(image, x, y, src);
    return;
  }
  const int left = TranslatedX(x);
  const int top = TranslatedY(y);
  if (ReachesPast(src, *image)) return;
  // A source 10 wide from column 0, at left -3 with the clip starting at 0, keeps 7 columns: the
  // cut starts at 0 + 3 - 3 = 0 and drops columns 7 to 9, which mirroring puts on the left.
  const Rect dest = Rect(left, top, src.mWidth, src.mHeight).Intersection(mClipRect);
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
  // Mirrored, the destination's left cut removes source columns on the right.
  const Rect cut(src.mX + (src.mWidth - dest.mWidth) - (dest.mX - left), dest.mY - top + src.mY, dest.mWidth,
                 dest.mHeight);
  Destination()->BltMirror(image, dest.mX, dest.mY, cut, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
  if (!image) return;
  Rect src = srcRect;
  Resolve(image, src);
  // Equal sizes need no stretch and use the point form, which clips before it calls BltMirror;
  // other sizes leave the clipping to the slot.
  if (!mirror) {
    DrawImage(image, destRect, src);
  } else if (destRect.mWidth == src.mWidth && destRect.mHeight == src.mHeight) {
    DrawImageMirror(image, destRect.mX, destRect.mY, src, true);
  } else {
    const Rect dest(TranslatedX(destRect.mX), TranslatedY(destRect.mY), destRect.mWidth, destRect.mHeight);
    Destination()->StretchBltMirror(image, dest, src, mClipRect, ImageColor(), mDrawMode, mFastStretch);
  }
}

void Graphics::DrawImageF(Image* image, float x, float y) {
  if (!image) return;
  DrawImageF(image, x, y, WholeImage(*image));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect) {
  if (!image) return;
  Rect src = srcRect;
  // Only a negative origin is cut here; the position keeps its fraction, so the slot receives the
  // clip and applies it.
  CutNegativeOrigin(src, x, y);
  Resolve(image, src);
  Destination()->BltF(image, mTransX + x, mTransY + y, src, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageF(const boost::shared_ptr<Image>& image, float x, float y) { DrawImageF(image.get(), x, y); }

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* srcRect) {
  if (!image) return;
  // Chosen before Resolve, so null means the whole view and not its whole parent. The centre is
  // relative to the source and needs no move.
  Rect src = srcRect ? *srcRect : WholeImage(*image);
  Resolve(image, src);
  Destination()->BltRotated(image, mTransX + x, mTransY + y, src, mClipRect, ImageColor(), mDrawMode, angle, centerX,
                            centerY);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect) {
  if (!image) return;
  const Rect src = srcRect ? *srcRect : WholeImage(*image);
  // The halves keep their fraction: a 7 by 5 source turns about (3.5, 2.5). srcRect goes on as
  // given, null included.
  DrawImageRotatedF(image, x, y, angle, static_cast<float>(src.mWidth) * 0.5f, static_cast<float>(src.mHeight) * 0.5f,
                    srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect) {
  if (!image) return;
  const Rect src = srcRect ? *srcRect : WholeImage(*image);
  // Whole-number halves: a source 7 wide turns about 3, where the float form uses 3.5.
  DrawImageRotated(image, x, y, angle, src.mWidth / 2, src.mHeight / 2, srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* srcRect) {
  DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                    static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y) {
  if (!image) return;
  // A view is not swapped for its parent: the slot receives it with the source in the view's own
  // coordinates.
  Destination()->BltMatrix(image, mTransX + x, mTransY + y, matrix, mClipRect, ImageColor(), mDrawMode, srcRect,
                           mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y) {
  if (!image) return;
  DrawImageTransform(image, transform, WholeImage(*image), x, y);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, const Rect& srcRect, float x, float y) {
  if (!image) return;
  // Called for its effect alone: this becomes the destination's current Graphics before a path is
  // chosen.
  Destination();
  // The screen draws every transform through its matrix.
  if (transform.mComplex || mIsScreen) {
    DrawImageMatrix(image, transform.GetMatrix(), srcRect, x, y);
    return;
  }
  const float halfWidth = static_cast<float>(srcRect.mWidth) * 0.5f;
  const float halfHeight = static_cast<float>(srcRect.mHeight) * 0.5f;
  const Transform& t = transform;
  if (t.mHaveRot) {
    // mTransX1 moves the pivot inside the source. A source 20 wide with mTransX1 4 has centerX 6;
    // at x 100 with mTransX2 0 its left is 94.5, so the pivot lands at 100.5 whatever mTransX1 is.
    const float centerX = halfWidth - t.mTransX1;
    const float centerY = halfHeight - t.mTransY1;
    DrawImageRotatedF(image, x + t.mTransX2 - centerX + 0.5f, y + t.mTransY2 - centerY + 0.5f, t.mRot, centerX, centerY,
                      &srcRect);
  } else if (t.mHaveScale) {
    // A pure flip keeps its size and needs no stretch: a source 7 wide at x 100, untranslated,
    // starts at 100 - 3.5 + 0.5 = 97 and covers columns 97 to 103.
    if (t.mScaleX == -1 && t.mScaleY == 1) {
      DrawImageMirror(image, TruncToInt(t.mTransX1 + x + t.mTransX2 - halfWidth + 0.5f),
                      TruncToInt(t.mTransY1 + y + t.mTransY2 - halfHeight + 0.5f), srcRect, true);
      return;
    }
    // With scale x -1 and scale y not 1 the width is negative and x is the
    // right edge; the image class decides how that stretch looks.
    const float scaledHalfWidth = t.mScaleX * halfWidth;
    const float scaledHalfHeight = t.mScaleY * halfHeight;
    // Centred on x + mTransX2: a source 10 wide at scale 2 has a scaled half of 10, so at x 100 it
    // starts at 90 and is 20 wide.
    const Rect dest(TruncToInt(x + t.mTransX2 - scaledHalfWidth), TruncToInt(y + t.mTransY2 - scaledHalfHeight),
                    TruncToInt(2 * scaledHalfWidth), TruncToInt(2 * scaledHalfHeight));
    DrawImageMirror(image, dest, srcRect, t.mScaleX == -1);
  } else {
    // Translation alone keeps its fraction, since DrawImageF takes float positions.
    DrawImageF(image, t.mTransX1 + x + t.mTransX2 - halfWidth + 0.5f, t.mTransY1 + y + t.mTransY2 - halfHeight + 0.5f,
               srcRect);
  }
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles) {
  // The translation travels beside the vertices, which stay unchanged. The texture is handed on as
  // passed, with no null test and no move to its parent.
  Destination()->BltTrianglesTex(texture, vertices, numTriangles, mClipRect, ImageColor(), mDrawMode, mTransX, mTransY,
                                 mLinearBlend);
}

void Graphics::DrawTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles) {
  Destination()->BltTrianglesTex3D(texture, vertices, numTriangles, mClipRect, ImageColor(), mDrawMode, mTransX,
                                   mTransY, mLinearBlend);
}

}  // namespace Lark
