// The nine-grid draw of Graphics: a source cut into three by three parts,
// corners drawn once and edges and centre tiled at their own size.
#include <cstdint>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace Lark {

namespace {

// Tiles of `tile` pixels needed to cover `length`; 0 or less draws nothing.
std::int64_t TileCount(int length, int tile) { return (std::int64_t{length} + tile - 1) / tile; }

int TileAt(int start, std::int64_t index, int tile) { return static_cast<int>(start + index * tile); }

}  // namespace

void Graphics::DrawImageNineGrid(const Rect& srcRect, const Rect& destRect, Image* image) {
  const Rect& s = srcRect;
  const Rect& d = destRect;
  if (!image || s.mWidth <= 0 || s.mHeight <= 0) return;
  const int e = s.mWidth / 3;                // corner width
  const int f = s.mHeight / 3;               // corner height
  const int middleWidth = s.mWidth - 2 * e;  // at least 1
  const int middleHeight = s.mHeight - 2 * f;
  const int right = d.mX + d.mWidth - e;
  const int bottom = d.mY + d.mHeight - f;

  DrawImage(image, d.mX, d.mY, Rect(s.mX, s.mY, e, f));
  DrawImage(image, right, d.mY, Rect(s.mX + e + middleWidth, s.mY, e, f));
  DrawImage(image, d.mX, bottom, Rect(s.mX, s.mY + f + middleHeight, e, f));
  DrawImage(image, right, bottom, Rect(s.mX + e + middleWidth, s.mY + f + middleHeight, e, f));

  // Each run is cut by the clip of a copy of this context, which never
  // begins drawing of its own.
  const std::int64_t columns = TileCount(d.mWidth - 2 * e, middleWidth);
  const std::int64_t rows = TileCount(d.mHeight - 2 * f, middleHeight);
  {
    Graphics edges(this);
    edges.ClipRect(d.mX + e, d.mY, d.mWidth - 2 * e, d.mHeight);
    for (std::int64_t i = 0; i < columns; ++i) {
      const int x = TileAt(d.mX + e, i, middleWidth);
      edges.DrawImage(image, x, d.mY, Rect(s.mX + e, s.mY, middleWidth, f));
      edges.DrawImage(image, x, bottom, Rect(s.mX + e, s.mY + f + middleHeight, middleWidth, f));
    }
  }
  {
    Graphics edges(this);
    edges.ClipRect(d.mX, d.mY + f, d.mWidth, d.mHeight - 2 * f);
    for (std::int64_t j = 0; j < rows; ++j) {
      const int y = TileAt(d.mY + f, j, middleHeight);
      edges.DrawImage(image, d.mX, y, Rect(s.mX, s.mY + f, e, middleHeight));
      edges.DrawImage(image, right, y, Rect(s.mX + e + middleWidth, s.mY + f, e, middleHeight));
    }
  }
  Graphics center(this);
  center.ClipRect(d.mX + e, d.mY + f, d.mWidth - 2 * e, d.mHeight - 2 * f);
  for (std::int64_t i = 0; i < columns; ++i) {
    for (std::int64_t j = 0; j < rows; ++j) {
      center.DrawImage(image, TileAt(d.mX + e, i, middleWidth), TileAt(d.mY + f, j, middleHeight),
                       Rect(s.mX + e, s.mY + f, middleWidth, middleHeight));
    }
  }
}

void Graphics::DrawImageNineGrid(const Rect& destRect, Image* image) {
  if (!image) return;
  DrawImageNineGrid(Rect(0, 0, image->GetWidth(), image->GetHeight()), destRect, image);
}

}  // namespace Lark
