/*
 * Gives the game a screen to draw on that can differ in size from the display. Between begin_draw
 * and end_draw, drawing goes to an offscreen texture of the picture's size, and PresentOffscreen
 * then stretches it into the rectangle worked out by Create. If the sizes match or the texture
 * cannot be made, the target is left alone and drawing goes straight to it. The saved target,
 * depth surface and viewport are valid only while mDrawing is set. The drawing methods keep no
 * state of their own: they pass their arguments to the Direct3D interface or the routing
 * functions, except coverage spans, which are drawn in memory first.
 */
#include "framework/d3d/d3d_screen_image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "d3d/device.h"
#include "d3d/exc_d3d.h"
#include "d3d/surface.h"
#include "framework/d3d/d3d_blit_routing.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/texture.h"
#include "platform/window/picture_fit.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
template <class T>
void ReleaseRef(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Keeps the device's scissor cache in step with a new target, whose
// setting resets the scissor on the device.
void SyncScissor(nurax::g::d3d::Device& device, IDirect3DSurface9* target) {
  D3DSURFACE_DESC desc;
  // Without a target, or if its size cannot be read, the cached rectangle stays as it is.
  if (target == nullptr || FAILED(target->GetDesc(&desc))) return;
  device.set_scissor_rect(0, 0, static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height));
}

}  // namespace

D3dScreenImage::D3dScreenImage(D3DInterface* d3d) : mD3DInterface(d3d) {}

D3dScreenImage::~D3dScreenImage() {
  mSavedTarget.reset();
  mSavedDepth.reset();
  ReleaseRef(mOffscreenSurface);
  ReleaseRef(mOffscreenTexture);
}

// Only records sizes and works out where the picture goes. The offscreen texture is made later, by
// the first begin_draw that needs it.
void D3dScreenImage::Create(int width, int height) {
  mWidth = width;
  mHeight = height;
  mClientWidth = mD3DInterface->mDisplayWidth;
  mClientHeight = mD3DInterface->mDisplayHeight;
  // The picture keeps its shape on every screen, also on one of nearly its
  // shape such as 5:4 (round balls would turn oval); the mouse mapping
  // follows this placement, so clicks meet what was drawn.
  const nurax::platform::PictureFit fit(width, height, mClientWidth, mClientHeight);
  const RECT& placed = fit.placement();
  // An empty placement would present nothing, so the picture then fills the whole display.
  if (placed.right <= placed.left || placed.bottom <= placed.top) {
    mLeft = mTop = 0;
    mRight = mClientWidth;
    mBottom = mClientHeight;
    return;
  }
  mLeft = placed.left;
  mTop = placed.top;
  mRight = placed.right;
  mBottom = placed.bottom;
}

void D3dScreenImage::CreateOffscreenTarget() {
  // At equal sizes no stretching is needed, and the missing texture is what makes begin_draw and
  // PresentOffscreen step aside.
  if (mWidth == mD3DInterface->mDisplayWidth && mHeight == mD3DInterface->mDisplayHeight) return;
  nurax::g::d3d::Device* device = mD3DInterface->GetDevice();
  if (!device || !device->d3d_device() || mWidth <= 0 || mHeight <= 0) return;
  try {
    mOffscreenTexture =
        device->create_direct3d_texture(static_cast<std::uint32_t>(mWidth), static_cast<std::uint32_t>(mHeight),
                                        D3DFMT_X8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  } catch (const nurax::g::d3d::ExcD3d&) {
    // check_res reported it; the picture goes straight to the back buffer.
    mOffscreenTexture = nullptr;
  }
  mOffscreenViewport = {0, 0, static_cast<DWORD>(mWidth), static_cast<DWORD>(mHeight), 0.0f, 1.0f};
}

void D3dScreenImage::begin_draw() {
  // Set ahead of the early returns, so the graphics object is marked also when drawing goes
  // straight to the back buffer.
  if (Graphics* graphics = get_graphics()) graphics->mIsScreen = true;
  nurax::g::d3d::Device* device = mD3DInterface->GetDevice();
  // A second begin without an end is ignored. It would otherwise save the offscreen surface as the
  // target to return to, and the real one would be lost.
  if (!device || !device->d3d_device() || mDrawing) return;
  // Tried again at each begin while there is no texture, so it comes back by itself after
  // ReleaseVideoMemory.
  if (!mOffscreenTexture) CreateOffscreenTarget();
  if (!mOffscreenTexture) return;
  if (CheckDXError(mOffscreenTexture->GetSurfaceLevel(0, &mOffscreenSurface), "")) return;
  // Saved before the target changes, because Direct3D 9 resets the viewport to the full size of a
  // new render target. For the same reason the offscreen viewport is set after the target.
  device->get_viewport(mSavedViewport);
  mSavedTarget = device->get_render_target(0);
  mSavedDepth = device->get_depth_stencil_surface();
  // The offscreen picture is drawn without a depth surface.
  device->set_render_target(mOffscreenSurface, nullptr);
  SyncScissor(*device, mOffscreenSurface);
  device->set_viewport(mOffscreenViewport);
  (void)mD3DInterface->ApplyGraphicsState(get_graphics());
  mD3DInterface->OpenScene();
  mDrawing = true;
}

void D3dScreenImage::end_draw() {
  nurax::g::d3d::Device* device = mD3DInterface->GetDevice();
  // Does nothing unless begin_draw really switched targets, so the two can be called in pairs even
  // when there is no offscreen texture.
  if (!device || !mDrawing) return;
  mDrawing = false;
  if (mSavedTarget && mSavedTarget->d3d_surface()) {
    device->set_render_target(mSavedTarget.get(), mSavedDepth.get());
    SyncScissor(*device, mSavedTarget->d3d_surface());
  }
  // Comes after the target is restored, since that step resets the viewport.
  device->set_viewport(mSavedViewport);
  // Lets go of the back buffer between frames, as a reference still held would make a device reset
  // fail.
  mSavedTarget.reset();
  mSavedDepth.reset();
  ReleaseRef(mOffscreenSurface);
  mD3DInterface->CloseScene();
}

// Must run after end_draw. The destination is whatever target the device has at that moment, and
// during drawing that would be the offscreen surface itself.
void D3dScreenImage::PresentOffscreen() {
  nurax::g::d3d::Device* device = mD3DInterface->GetDevice();
  if (!mOffscreenTexture || !device || !device->d3d_device()) return;
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* target = nullptr;
  // The second query is skipped if the first fails. Both pointers start as null, so the releases
  // below suit every outcome.
  if (!CheckDXError(mOffscreenTexture->GetSurfaceLevel(0, &source), "") &&
      !CheckDXError(device->d3d_device()->GetRenderTarget(0, &target), "")) {
    // A null source rectangle takes the whole picture, and the destination keeps it within the
    // placement from Create. The area around it is not touched here.
    const RECT destination{mLeft, mTop, mRight, mBottom};
    (void)CheckDXError(device->d3d_device()->StretchRect(source, nullptr, target, &destination, D3DTEXF_LINEAR), "");
  }
  ReleaseRef(source);
  ReleaseRef(target);
}

// Drops everything tied to the device without switching targets back. With mDrawing cleared, a
// later end_draw does nothing.
void D3dScreenImage::ReleaseVideoMemory() {
  mSavedTarget.reset();
  mSavedDepth.reset();
  ReleaseRef(mOffscreenSurface);
  ReleaseRef(mOffscreenTexture);
  mDrawing = false;
}

// Finds the box around the spans, draws them into a temporary image of that size and blits it to
// the box's place on the screen.
void D3dScreenImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                               const std::uint8_t* coverage, int coverageX, int coverageY,
                                               int coveragePitch, int coverageHeight) {
  if (count <= 0 || !spans) return;
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  for (int i = 0; i < count; ++i) {
    left = std::min(left, spans[i].x);
    // The right edge is inclusive: a span at 10 with width 5 ends at 14, and the image is 14 - 10
    // + 1 = 5 wide.
    right = std::max(right, spans[i].x + spans[i].width - 1);
    top = std::min(top, spans[i].y);
    bottom = std::max(bottom, spans[i].y);
  }
  // Catches spans without width: one at 10 with width 0 gives a right edge of 9.
  if (right < left) return;
  // The caller's spans are moved in place.
  auto* moved = const_cast<Span*>(spans);
  for (int i = 0; i < count; ++i) {
    // The spans stay moved after the call, so their storage must be writable and the caller cannot
    // use them again as screen positions.
    moved[i].x -= left;
    moved[i].y -= top;
  }
  MemoryImage temporary(nullptr);
  temporary.Create(right - left + 1, bottom - top + 1);
  // The coverage origin moves by the same amount as the spans, which keeps mask and spans aligned.
  temporary.FillScanLinesWithCoverage(moved, count, color, drawMode, coverage, coverageX - left, coverageY - top,
                                      coveragePitch, coverageHeight);
  // Drawn in white because the colour is already in the temporary image and would otherwise be
  // applied twice.
  Blt(&temporary, left, top, Rect(0, 0, temporary.GetWidth(), temporary.GetHeight()), Color(255, 255, 255, 255),
      drawMode);
  // Drawn before it goes: its textures leave with it.
  mD3DInterface->RemoveTextureData(&temporary);
}

bool D3dScreenImage::PolyFill(const nurax::math::Point2<int>* points, int count, const Rect& clip, const Color& color,
                              int drawMode, int tx, int ty, bool) {
  mD3DInterface->PolyFill(points, count, &clip, color, drawMode, tx, ty, get_graphics());
  // Reports success even when the interface drew nothing, for instance with fewer than three
  // points.
  return true;
}

void D3dScreenImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  mD3DInterface->FillRect(rect, color, drawMode, get_graphics());
}

void D3dScreenImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                              int drawMode) {
  mD3DInterface->DrawLine(startX, startY, endX, endY, color, drawMode, get_graphics());
}

void D3dScreenImage::DrawLineAA(double startX, double startY, double endX, double endY, const Color& color,
                                int drawMode) {
  // Drawn as an ordinary line, with no smoothing added here.
  DrawLine(startX, startY, endX, endY, color, drawMode);
}

void D3dScreenImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  // Passes this image along with the interface, so the routing has the target at hand as well as
  // the source.
  d3d_routing::Blt(mD3DInterface, *this, image, x, y, srcRect, color, drawMode);
}

void D3dScreenImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode) {
  d3d_routing::BltF(mD3DInterface, *this, image, x, y, srcRect, clip, color, drawMode);
}

void D3dScreenImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, double angle, float centerX, float centerY) {
  d3d_routing::BltRotated(mD3DInterface, *this, image, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

void D3dScreenImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch) {
  // The final false means not mirrored. StretchBltMirror makes the same call with true.
  d3d_routing::StretchBlt(mD3DInterface, *this, image, destRect, srcRect, clip, color, drawMode, fastStretch, false);
}

void D3dScreenImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip,
                               const Color& color, int drawMode, const Rect& srcRect, bool blend) {
  d3d_routing::BltMatrix(mD3DInterface, *this, image, x, y, matrix, clip, color, drawMode, srcRect, blend);
}

void D3dScreenImage::BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect&,
                                     const Color& color, int drawMode, float tx, float ty, bool blend) {
  // The clip rectangle is not passed on, so it has no effect on the triangles. The last argument
  // selects screen space here and 3-D in BltTrianglesTex3D.
  d3d_routing::BltTrianglesTex(mD3DInterface, *this, texture, vertices, numTriangles, color, drawMode, tx, ty, blend,
                               false);
}

void D3dScreenImage::BltTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles, const Rect&,
                                       const Color& color, int drawMode, float tx, float ty, bool blend) {
  d3d_routing::BltTrianglesTex(mD3DInterface, *this, texture, vertices, numTriangles, color, drawMode, tx, ty, blend,
                               true);
}

void D3dScreenImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  d3d_routing::BltMirror(mD3DInterface, *this, image, x, y, srcRect, color, drawMode);
}

void D3dScreenImage::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                      const Color& color, int drawMode, bool fastStretch) {
  d3d_routing::StretchBlt(mD3DInterface, *this, image, destRect, srcRect, clip, color, drawMode, fastStretch, true);
}

}  // namespace Lark
