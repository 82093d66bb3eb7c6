// Lark::D3dScreenImage, the back-buffer image the application draws into.
// When the logical size differs from the window's client size it renders
// into an offscreen target of the logical size, which is stretched (or
// letterboxed) into the window when the frame ends.
#pragma once

#include <boost/shared_ptr.hpp>

#include "framework/graphics/image.h"
#include "platform/d3d9/d3d9_types.h"

namespace nurax::g::d3d {
class Surface;
}
namespace nurax::platform {
class IDirect3DSurface9;
}

namespace Lark {

class D3DInterface;

class D3dScreenImage : public Image {
 public:
  explicit D3dScreenImage(D3DInterface* d3d);
  ~D3dScreenImage() override;

  bool PolyFill(const nurax::math::Point2<int>* points, int count, const Rect& clip, const Color& color, int drawMode,
                int tx, int ty, bool hint) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
  void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
  // Filled into a temporary memory image, which is then drawn; the spans
  // are moved in place.
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                 int coverageHeight) override;
  void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode) override;
  void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fastStretch) override;
  void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltTrianglesTex3D(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                         const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, bool fastStretch) override;
  // The logical size; works out where the picture lands in the window.
  void Create(int width, int height) override;
  bool is_valid() override { return true; }
  void begin_draw() override;
  void end_draw() override;

  void CreateOffscreenTarget();
  // Copies the offscreen picture into the current target (the back buffer).
  void PresentOffscreen();
  void ReleaseVideoMemory();

  // Where the logical picture lands in the window's client area.
  int mLeft = 0;
  int mTop = 0;
  int mRight = 0;
  int mBottom = 0;
  int mClientWidth = 0;
  int mClientHeight = 0;
  nurax::platform::IDirect3DTexture9* mOffscreenTexture = nullptr;

 private:
  D3DInterface* mD3DInterface;
  nurax::platform::IDirect3DSurface9* mOffscreenSurface = nullptr;
  nurax::platform::D3DVIEWPORT9 mOffscreenViewport;
  nurax::platform::D3DVIEWPORT9 mSavedViewport;
  boost::shared_ptr<nurax::g::d3d::Surface> mSavedTarget;
  boost::shared_ptr<nurax::g::d3d::Surface> mSavedDepth;
  bool mDrawing = false;
};

}  // namespace Lark
