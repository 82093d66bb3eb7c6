// Drawing a part of an image under a free 4x4 transform: the part's corners
// are moved by the matrix and the quad is drawn as two textured triangles.
#pragma once

#include "foundation/math/matrix4.h"
#include "framework/rect.h"

namespace Lark {
class Graphics;
class Image;
}  // namespace Lark

namespace nurax::lark {

// The source rectangle of the image with each corner, relative to the
// rectangle's top-left, transformed by the matrix, divided by w and moved
// half a pixel up and left (texel centres on pixel centres), drawn with the
// Graphics' colour, mode, clip and translation. Nothing for a null image or
// one without pixels.
void DrawImageTransform3F(Lark::Graphics* g, Lark::Image* image, const Lark::Rect& src, const math::Matrix4& matrix);

}  // namespace nurax::lark
