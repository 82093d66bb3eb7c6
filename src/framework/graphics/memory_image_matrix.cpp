// BltMatrix and BltTrianglesTex of memory images: a source rectangle mapped
// by a matrix as one textured quad, and lists of textured triangles, both
// drawn by the software triangle rasteriser.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "framework/graphics/alpha_flag_updates.h"
#include "framework/graphics/blit_source.h"
#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/memory_image.h"
#include "framework/matrix3.h"
#include "framework/swtri/sw_tri_draw_strip.h"

namespace Lark {

namespace {

// This image as the rasteriser's destination.
struct Destination {
  std::uint32_t* bits;
  std::uint32_t pitch;
  std::int32_t format;
  Rect clip;
};

// The clip is cut to the image, so nothing is drawn outside its pixels.
// Images whose flags were forced opaque take the group that never reads the
// destination's alpha.
[[nodiscard]] std::optional<Destination> DestinationOf(MemoryImage& image, const Rect& clip) {
  const Rect area = ClipToImage(clip, image.GetWidth(), image.GetHeight());
  if (area.mWidth <= 0 || area.mHeight <= 0) return std::nullopt;
  const bool opaque = image.Forced && !image.HasAlpha && !image.HasTrans;
  return Destination{image.GetBits(), static_cast<std::uint32_t>(image.GetWidth()) * 4,
                     opaque ? sw_tri_format_888 : sw_tri_format_8888, area};
}

// The rasteriser's blended store can lower an alpha (weight 0 turns 255
// into 254 and 1 into 0), so the flags gain what the clip, the only area it
// writes, now holds.
void NoteDrawnAlphas(MemoryImage& image, const Destination& to) {
  if (image.Forced || (image.HasTrans && image.HasAlpha)) return;
  bool anyTransparent = false;
  bool anyTranslucent = false;
  const auto width = static_cast<std::size_t>(image.GetWidth());
  for (int y = 0; y < to.clip.mHeight && !(anyTransparent && anyTranslucent); ++y) {
    const std::uint32_t* row =
        to.bits + static_cast<std::size_t>(to.clip.mY + y) * width + static_cast<std::size_t>(to.clip.mX);
    for (int x = 0; x < to.clip.mWidth; ++x) {
      const std::uint32_t alpha = row[x] >> 24;
      anyTransparent = anyTransparent || alpha == 0;
      anyTranslucent = anyTranslucent || (alpha != 0 && alpha != 255);
    }
  }
  NoteStoredAlphas(image, anyTransparent, anyTranslucent);
}

void Draw(const Destination& to, const SWTriVertex* vertices, int count, MemoryImage* texture, const Color& color,
          int drawMode, bool blend, bool vertexColors) {
  SWTriDrawStrip(vertices, count, texture, &color, drawMode, &to.clip, to.bits, to.pitch, to.format, blend,
                 vertexColors);
}

}  // namespace

void MemoryImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, bool blend) {
  Rect src = srcRect;
  MemoryImage* source = ResolveSource(image, src);
  const std::optional<Destination> to = DestinationOf(*this, clip);
  if (source && to) {
    const auto width = static_cast<float>(source->GetWidth());
    const auto height = static_cast<float>(source->GetHeight());
    const float hw = static_cast<float>(src.mWidth) * 0.5f;
    const float hh = static_cast<float>(src.mHeight) * 0.5f;
    const float uLeft = static_cast<float>(src.mX) / width;
    const float uRight = static_cast<float>(std::int64_t{src.mX} + src.mWidth) / width;
    const float vTop = static_cast<float>(src.mY) / height;
    const float vBottom = static_cast<float>(std::int64_t{src.mY} + src.mHeight) / height;
    SWTriVertex quad[4] = {{-hw, -hh, uLeft, vTop, 0xFFFFFFFF},
                           {hw, -hh, uRight, vTop, 0xFFFFFFFF},
                           {-hw, hh, uLeft, vBottom, 0xFFFFFFFF},
                           {hw, hh, uRight, vBottom, 0xFFFFFFFF}};
    // Pixel centres lie at integer coordinates: the quad moves up and left
    // by half a pixel.
    for (SWTriVertex& vertex : quad) {
      const Vector2 mapped = matrix.TransformPoint(Vector2(vertex.x, vertex.y));
      vertex.x = mapped.x + x - 0.5f;
      vertex.y = mapped.y + y - 0.5f;
    }
    Draw(*to, quad, 4, source, color, drawMode, blend, false);
    NoteDrawnAlphas(*this, *to);
  }
  BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex* vertices, int numTriangles, const Rect& clip,
                                  const Color& color, int drawMode, float tx, float ty, bool blend) {
  const std::optional<Destination> to = DestinationOf(*this, clip);
  if (texture && vertices && numTriangles > 0 && to) {
    // A view's coordinates are moved into its root; a root that is not a
    // memory image draws untextured.
    Rect view(0, 0, texture->GetWidth(), texture->GetHeight());
    MemoryImage* root = ResolveSource(texture, view);
    float uOffset = 0;
    float vOffset = 0;
    float uScale = 1;
    float vScale = 1;
    if (root && texture->mParent) {
      const auto rootWidth = static_cast<float>(root->GetWidth());
      const auto rootHeight = static_cast<float>(root->GetHeight());
      uOffset = static_cast<float>(view.mX) / rootWidth;
      vOffset = static_cast<float>(view.mY) / rootHeight;
      uScale = static_cast<float>(view.mWidth) / rootWidth;
      vScale = static_cast<float>(view.mHeight) / rootHeight;
    }
    for (int i = 0; i < numTriangles; ++i) {
      const TriVertex* corners = vertices + static_cast<std::ptrdiff_t>(i) * 3;
      SWTriVertex triangle[3];
      bool vertexColors = false;
      for (int c = 0; c < 3; ++c) {
        const TriVertex& corner = corners[c];
        triangle[c] = {tx + corner.x, ty + corner.y, uOffset + corner.u * uScale, vOffset + corner.v * vScale,
                       corner.color};
        vertexColors = vertexColors || corner.color != 0;
      }
      Draw(*to, triangle, 3, root, color, drawMode, blend, vertexColors);
    }
    NoteDrawnAlphas(*this, *to);
  }
  BitsChanged();
}

}  // namespace Lark
