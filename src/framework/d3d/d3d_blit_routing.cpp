/*
 * Forwards each kind of blit to the matching D3DInterface operation. Most functions copy the
 * source rectangle, let ResolveSource find the memory image behind the source, and pass both on
 * with the destination's Graphics. Blt also cuts the rectangle to the destination, and BltF
 * decides whether clipping is needed at all. BltTrianglesTex has no source rectangle, so it hands
 * over texture coordinate offsets and scales from ViewParams instead.
 */
#include "framework/d3d/d3d_blit_routing.h"

#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace Lark::d3d_routing {

namespace {

// The offset and scale of a view's texture coordinates inside its parent;
// the parent replaces the view.
void ViewParams(Image*& image, float& uOffset, float& vOffset, float& uScale, float& vScale) {
  // An image that is no view leaves the caller's offsets and scales as they were.
  if (!image || !image->mParent) return;
  const Image& parent = *image->mParent;
  const auto parentWidth = static_cast<float>(parent.GetWidth());
  const auto parentHeight = static_cast<float>(parent.GetHeight());
  if (parentWidth <= 0 || parentHeight <= 0) return;
  // A view at (64, 32) of size 128 x 64 in a 256 x 256 parent gives offsets 0.25 and 0.125 and
  // scales 0.5 and 0.25.
  uOffset = static_cast<float>(image->mViewRect.mX) / parentWidth;
  vOffset = static_cast<float>(image->mViewRect.mY) / parentHeight;
  uScale = static_cast<float>(image->GetWidth()) / parentWidth;
  vScale = static_cast<float>(image->GetHeight()) / parentHeight;
  // Done last, because the scales above need the view's own size. The raw pointer does not own the
  // parent; the view's mParent does.
  image = image->mParent.get();
}

}  // namespace

void Blt(D3DInterface* d3d, Image& destination, Image* source, int x, int y, const Rect& srcRect, const Color& color,
         int drawMode) {
  // srcRect is const, so ResolveSource gets a working copy; from here on only src goes with the
  // resolved image.
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  const Rect dest =
      Rect(x, y, src.mWidth, src.mHeight).Intersection(Rect(0, 0, destination.GetWidth(), destination.GetHeight()));
  if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
  // The source moves by as much as the destination lost on its left and top. With x = -10 and a
  // width of 50 on an image 100 wide, dest starts at 0 and is 40 wide, so src.mX grows by 10 and
  // the width becomes 40.
  src.mX += dest.mX - x;
  src.mY += dest.mY - y;
  src.mWidth = dest.mWidth;
  src.mHeight = dest.mHeight;
  d3d->Blt(image, static_cast<float>(dest.mX), static_cast<float>(dest.mY), src, color, drawMode,
           destination.get_graphics(), false);
}

void BltF(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
          const Color& color, int drawMode) {
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  const RectD area(x, y, src.mWidth, src.mHeight);
  const RectD kept = area.Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
  // An area wholly inside the clip takes the plain blit, which needs no clip. One that is partly
  // inside goes with its full source rectangle and the clip to the interface's BltF, and one
  // outside draws nothing. Only the clip counts here; the destination's size is not checked.
  if (kept == area) {
    d3d->Blt(image, x, y, src, color, drawMode, destination.get_graphics(), true);
  } else if (kept.mWidth > 0 && kept.mHeight > 0) {
    d3d->BltF(image, x, y, src, clip, color, drawMode, destination.get_graphics());
  }
}

void BltRotated(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Rect& srcRect,
                const Rect& clip, const Color& color, int drawMode, double angle, float centerX, float centerY) {
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  // Position, clip and rotation centre pass through unchanged; nothing is cut here, unlike in Blt.
  d3d->BltRotated(image, x, y, clip, color, drawMode, angle, centerX, centerY, src, destination.get_graphics());
}

void StretchBlt(D3DInterface* d3d, Image& destination, Image* source, const Rect& destRect, const Rect& srcRect,
                const Rect& clip, const Color& color, int drawMode, bool fastStretch, bool mirror) {
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  // destRect may differ in size from src, so cutting it here would also need the source rescaled;
  // both go on whole, with the clip.
  d3d->StretchBlt(image, destRect, src, clip, color, drawMode, fastStretch, destination.get_graphics(), mirror);
}

void BltMatrix(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Matrix3& matrix,
               const Rect& clip, const Color& color, int drawMode, const Rect& srcRect, bool blend) {
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  // The clip goes as a pointer to the caller's rectangle, which lives at least until this call
  // returns.
  d3d->DrawTransformed(image, &clip, color, drawMode, src, matrix, blend, destination.get_graphics(), x, y, true);
}

void BltTrianglesTex(D3DInterface* d3d, Image& destination, Image* texture, const TriVertex* vertices, int numTriangles,
                     const Color& color, int drawMode, float tx, float ty, bool blend, bool in3D) {
  if (!d3d || !texture) return;
  TexCoordParams params;
  // The vertices bring their own texture coordinates, so a view is described by offset and scale
  // rather than by a moved rectangle. texture points to the parent afterwards.
  ViewParams(texture, params.mUOffset, params.mVOffset, params.mUScale, params.mVScale);
  Graphics* graphics = destination.get_graphics();
  if (graphics) {
    Image* second = graphics->get_second_texture();
    if (second && second->mParent) {
      ViewParams(second, params.mU2Offset, params.mV2Offset, params.mU2Scale, params.mV2Scale);
      graphics->set_second_texture(second);
    }
  }
  // The cast follows ViewParams because the parent, not the view, is the image handed to the
  // interface. Anything but a memory image draws nothing.
  auto* image = dynamic_cast<MemoryImage*>(texture);
  if (!image) return;
  if (in3D) {
    d3d->BltTrianglesTex3D(vertices, numTriangles, color, drawMode, image, graphics, tx, ty, blend, params);
  } else {
    d3d->BltTrianglesTex(vertices, numTriangles, color, drawMode, image, graphics, tx, ty, blend, params);
  }
}

void BltMirror(D3DInterface* d3d, Image& destination, Image* source, int x, int y, const Rect& srcRect,
               const Color& color, int drawMode) {
  Rect src = srcRect;
  MemoryImage* image = ResolveSource(source, src);
  if (!d3d || !image) return;
  // The whole rectangle is passed on, even where it reaches past the destination.
  d3d->BltMirror(image, static_cast<float>(x), static_cast<float>(y), src, color, drawMode, destination.get_graphics(),
                 false);
}

}  // namespace Lark::d3d_routing
