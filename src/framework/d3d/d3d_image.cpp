/*
 * Passes drawing calls on an image to the Direct3D interface instead of drawing into pixels here.
 * Plain shapes go straight to mD3DInterface with the Graphics from get_graphics(), while calls
 * with a source image go through d3d_routing, which receives the interface and this image as the
 * target. The interface pointer is borrowed and may be null. ReInit can replace it, and the
 * destructor still uses it, so a non-null interface must be alive when the image dies.
 */
#include "framework/d3d/d3d_image.h"

#include "framework/app/lark_app_base.h"
#include "framework/d3d/d3d_blit_routing.h"
#include "framework/d3d/d3d_interface.h"

namespace Lark {

// A failed cast gives null, so the result is null when no application is current, when it is not a
// LarkAppBase, or when its renderer is of another kind. The caller only borrows the pointer.
D3DInterface* CurrentD3DInterface() {
  auto* app = dynamic_cast<LarkAppBase*>(AppHooks::Current());
  return app ? dynamic_cast<D3DInterface*>(app->mD3DInterface.get()) : nullptr;
}

D3DImage::D3DImage(D3DInterface* d3d) : mD3DInterface(d3d) {}

D3DImage::~D3DImage() {
  // The MemoryImage base is still alive in this body, which matters because RemoveTextureData
  // reads and clears this image's mTextureData.
  if (mD3DInterface) mD3DInterface->RemoveTextureData(this);
}

// False means there was no interface to draw with. True only means the call was passed on: a
// minimised window still draws nothing.
bool D3DImage::PolyFill(const nurax::math::Point2<int>* points, int count, const Rect& clip, const Color& color,
                        int drawMode, int tx, int ty, bool) {
  if (!mD3DInterface) return false;
  mD3DInterface->PolyFill(points, count, &clip, color, drawMode, tx, ty, get_graphics());
  return true;
}

void D3DImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (mD3DInterface) mD3DInterface->FillRect(rect, color, drawMode, get_graphics());
}

void D3DImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) {
  if (mD3DInterface) mD3DInterface->DrawLine(startX, startY, endX, endY, color, drawMode, get_graphics());
}

void D3DImage::DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) {
  DrawLine(startX, startY, endX, endY, color, drawMode);
}

void D3DImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  d3d_routing::Blt(mD3DInterface, *this, image, x, y, srcRect, color, drawMode);
}

void D3DImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode) {
  d3d_routing::BltF(mD3DInterface, *this, image, x, y, srcRect, clip, color, drawMode);
}

void D3DImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) {
  d3d_routing::BltRotated(mD3DInterface, *this, image, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

void D3DImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, bool fastStretch) {
  d3d_routing::StretchBlt(mD3DInterface, *this, image, destRect, srcRect, clip, color, drawMode, fastStretch, false);
}

void D3DImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool blend) {
  d3d_routing::BltMatrix(mD3DInterface, *this, image, x, y, matrix, clip, color, drawMode, srcRect, blend);
}

void D3DImage::BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect&,
                               const Color& color, int drawMode, float tx, float ty, bool blend) {
  d3d_routing::BltTrianglesTex(mD3DInterface, *this, texture, vertices, numTriangles, color, drawMode, tx, ty, blend,
                               false);
}

// Differs from BltTrianglesTex only in the last routing argument, true here and false there.
// Neither passes its clip argument on.
void D3DImage::BltTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles, const Rect&,
                                 const Color& color, int drawMode, float tx, float ty, bool blend) {
  d3d_routing::BltTrianglesTex(mD3DInterface, *this, texture, vertices, numTriangles, color, drawMode, tx, ty, blend,
                               true);
}

void D3DImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  d3d_routing::BltMirror(mD3DInterface, *this, image, x, y, srcRect, color, drawMode);
}

void D3DImage::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch) {
  d3d_routing::StretchBlt(mD3DInterface, *this, image, destRect, srcRect, clip, color, drawMode, fastStretch, true);
}

void D3DImage::ReInit() {
  // A null result leaves the old pointer in place. The pointer changes before the base ReInit
  // runs, so work done there already meets the new interface.
  if (D3DInterface* current = CurrentD3DInterface()) mD3DInterface = current;
  MemoryImage::ReInit();
}

}  // namespace Lark
