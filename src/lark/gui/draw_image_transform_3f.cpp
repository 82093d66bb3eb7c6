#include "lark/gui/draw_image_transform_3f.h"

#include "foundation/profile/profile.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace nurax::lark {

void DrawImageTransform3F(Lark::Graphics* g, Lark::Image* image, const Lark::Rect& src, const math::Matrix4& matrix) {
  const ProfileScope scope("DrawImageTransform3F");
  if (image == nullptr) return;
  // The triangle path reads a view's pixels from its parent: address the
  // parent's texels directly.
  Lark::Image* texture = image;
  float u0 = static_cast<float>(src.mX);
  float v0 = static_cast<float>(src.mY);
  if (image->mParent) {
    texture = image->mParent.get();
    u0 += static_cast<float>(image->mViewRect.mX);
    v0 += static_cast<float>(image->mViewRect.mY);
  }
  const auto texture_width = static_cast<float>(texture->GetWidth());
  const auto texture_height = static_cast<float>(texture->GetHeight());
  if (texture_width <= 0 || texture_height <= 0) return;
  const auto width = static_cast<float>(src.mWidth);
  const auto height = static_cast<float>(src.mHeight);

  // Row vector (x, y, 0, 1) times the matrix, then the projective divide;
  // half a pixel up and left so texel centres land on pixel centres.
  const auto corner = [&](float x, float y) {
    math::Vector4 p(x, y, 0, 1);
    p *= matrix;
    const float rhw = 1 / p.w;
    Lark::TriVertex v;
    v.x = p.x * rhw - 0.5f;
    v.y = p.y * rhw - 0.5f;
    v.rhw = rhw;
    v.u = (u0 + x) / texture_width;
    v.v = (v0 + y) / texture_height;
    return v;
  };
  const Lark::TriVertex top_left = corner(0, 0);
  const Lark::TriVertex top_right = corner(width, 0);
  const Lark::TriVertex bottom_left = corner(0, height);
  const Lark::TriVertex bottom_right = corner(width, height);
  const Lark::TriVertex vertices[6] = {top_left, top_right, bottom_left, bottom_right, bottom_left, top_right};
  g->DrawTrianglesTex(texture, vertices, 2);
}

}  // namespace nurax::lark
