// What the blit slots of the Direct3D images share: atlas views resolved to
// their parent, the destination cut to the image, and the call of the
// interface's operation with the Graphics drawing on the image.
#pragma once

#include "framework/color.h"
#include "framework/rect.h"
#include "framework/tri_vertex.h"

namespace Lark {

class D3DInterface;
class Image;
class Matrix3;

// Each function draws `source` onto `destination` through `d3d`; nothing
// without an interface or a source that resolves to a memory image.
namespace d3d_routing {

void Blt(D3DInterface* d3d, Image& destination, Image* source, int x, int y, const Rect& srcRect, const Color& color,
         int drawMode);
void BltF(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
          const Color& color, int drawMode);
void BltRotated(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Rect& srcRect,
                const Rect& clip, const Color& color, int drawMode, double angle, float centerX, float centerY);
void StretchBlt(D3DInterface* d3d, Image& destination, Image* source, const Rect& destRect, const Rect& srcRect,
                const Rect& clip, const Color& color, int drawMode, bool fastStretch, bool mirror);
void BltMatrix(D3DInterface* d3d, Image& destination, Image* source, float x, float y, const Matrix3& matrix,
               const Rect& clip, const Color& color, int drawMode, const Rect& srcRect, bool blend);
void BltTrianglesTex(D3DInterface* d3d, Image& destination, Image* texture, const TriVertex* vertices, int numTriangles,
                     const Color& color, int drawMode, float tx, float ty, bool blend, bool in3D);
void BltMirror(D3DInterface* d3d, Image& destination, Image* source, int x, int y, const Rect& srcRect,
               const Color& color, int drawMode);

}  // namespace d3d_routing

}  // namespace Lark
