// Lark::D3DImage, a memory image whose drawing slots draw through the
// Direct3D interface instead of into its pixels; the base of the
// render-target image.
#pragma once

#include "framework/graphics/memory_image.h"

namespace Lark {

class D3DInterface;

// The application's renderer when it is the Direct3D interface; else null.
D3DInterface* CurrentD3DInterface();

class D3DImage : public MemoryImage {
 public:
  // Without an interface the drawing slots do nothing.
  explicit D3DImage(D3DInterface* d3d);
  // Drops its texture data at once: the interface must not keep a stale image.
  ~D3DImage() override;

  bool PolyFill(const nurax::math::Point2<int>* points, int count, const Rect& clip, const Color& color, int drawMode,
                int tx, int ty, bool hint) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
  void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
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
  bool is_valid() override { return true; }
  void begin_draw() override {}
  void end_draw() override {}
  // Also takes the application's current interface.
  void ReInit() override;

  D3DInterface* mD3DInterface;
};

}  // namespace Lark
