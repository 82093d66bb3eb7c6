// The drawing operations of the Direct3D interface: fills, lines, polygons,
// blits walked cell by cell over a texture grid, blits through a 2-D matrix
// and the draw modes.
#include <optional>

#include "d3d/device.h"
#include "foundation/point2.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/polygon_clip.h"
#include "framework/d3d/render_state_restorer.h"
#include "framework/d3d/texture_limits.h"
#include "framework/d3d/texture_pieces.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/matrix3.h"

namespace Lark {

using namespace nurax::platform;

namespace {

// Blt and DrawTransformed compare the draw colour with this, alpha included, before they switch a
// premultiplied image to a source factor of ONE. A tinted or faded draw keeps the factor from
// SetDrawMode.
constexpr Color opaque_white(255, 255, 255, 255);

std::uint32_t Packed(const Color& color) { return static_cast<std::uint32_t>(color.ToInt()); }

// Clearing the lowest set bit leaves nothing only when a single bit was set: 64 & 63 is 0, while
// 96 & 95 is 64. Zero and negative sizes are turned away first, as zero would pass the bit test.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Gives both texture coordinate sets the same pair. Depth, rhw and the specular colour are not set
// here, so they keep what constructing a D3DTLVertex gives them.
D3DTLVertex ScreenVertex(float x, float y, std::uint32_t colour, float u = 0, float v = 0) {
  D3DTLVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.diffuse = colour;
  vertex.u = vertex.u2 = u;
  vertex.v = vertex.v2 = v;
  return vertex;
}

// One piece of a source rectangle walked cell by cell: where it lies in the
// source and which part of its cell's texture it covers.
struct CellPart {
  // Copied from the piece without taking a reference, so a part is good only while the image's
  // texture data lives.
  IDirect3DTexture9* texture;
  // The top left corner in pixels of the whole image, not of the source rectangle or the cell.
  // Callers subtract the rectangle's own corner to place the part.
  int sx;
  int sy;
  int width;
  int height;
  // Fractions of the piece's own texture, where 1 is its far edge.
  float u0;
  float v0;
  float u1;
  float v1;
};

// Calls `draw` for every cell part of `src`, row by row. The rectangle is cut
// to the image first: nothing outside the grid is read.
template <class Draw>
void WalkCells(D3DTextureData& data, const Rect& rect, Draw&& draw) {
  const Rect src = rect.Intersection(Rect(0, 0, data.mWidth, data.mHeight));
  if (src.mWidth <= 0 || src.mHeight <= 0 || data.mPieces.empty()) return;
  const int right = src.mX + src.mWidth;
  const int bottom = src.mY + src.mHeight;
  // Neither loop has a fixed step: each moves on by the size of the part just handled. With pieces
  // 64 wide and a source from x 50 to 90, the first part is min(64, 90) - 50 = 14 wide, and the
  // second starts at x 64 in column 1 and is min(64, 26) - 0 = 26 wide.
  for (int sy = src.mY; sy < bottom;) {
    int rowHeight = 0;
    for (int sx = src.mX; sx < right;) {
      const int column = data.ColumnOf(sx);
      const int row = data.RowOf(sy);
      const TexturePiece& piece = data.Piece(column, row);
      const int lx = sx - column * data.mPieceWidth;
      const int ly = sy - row * data.mPieceHeight;
      const int w = std::min(piece.mWidth, lx + right - sx) - lx;
      const int h = std::min(piece.mHeight, ly + bottom - sy) - ly;
      // A part without size would leave sx or sy where it is and the loops would never end, so the
      // whole walk stops here.
      if (w <= 0 || h <= 0) return;
      // Divides by the size of this piece, not by the grid step, because the piece can be smaller
      // than its cell.
      const auto cw = static_cast<float>(piece.mWidth);
      const auto ch = static_cast<float>(piece.mHeight);
      draw(CellPart{piece.mTexture, sx, sy, w, h, static_cast<float>(lx) / cw, static_cast<float>(ly) / ch,
                    static_cast<float>(lx + w) / cw, static_cast<float>(ly + h) / ch});
      sx += w;
      // The last part of a row decides how far down the next row starts, which relies on the
      // pieces of one grid row being equally high.
      rowHeight = h;
    }
    sy += rowHeight;
  }
}

}  // namespace

// Sets the blend factors for the mode and, when an image is given, the address modes of both
// samplers. The colour is not used. Callers that want another source factor or address mode must
// set it after this call, or it is overwritten.
void D3DInterface::SetDrawMode(int drawMode, const Color&, Image* image, Graphics* graphics) {
  switch (drawMode) {
    case 0:
      // The default mode is the one that lets the graphics object choose its own factors. Without
      // one it is ordinary alpha blending.
      SetRenderState(D3DRS_SRCBLEND, graphics ? static_cast<std::uint32_t>(graphics->get_src_blend())
                                              : static_cast<std::uint32_t>(D3DBLEND_SRCALPHA));
      SetRenderState(D3DRS_DESTBLEND, graphics ? static_cast<std::uint32_t>(graphics->get_dest_blend())
                                               : static_cast<std::uint32_t>(D3DBLEND_INVSRCALPHA));
      break;
    case 1:
      // Additive: the source is weighted by its alpha and the target is kept in full, so drawing
      // can only brighten.
      SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      break;
    case 2:
      // Multiplies the target by the source colour: a white source leaves the target as it was,
      // black turns it black and mid grey about halves it.
      SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
      SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
      break;
    default:
      // An unknown mode keeps the blend factors of the previous draw.
      break;
  }
  // Fills and lines pass no image, and the samplers then stay as they were.
  if (!image) return;
  // Both sides must be powers of two before wrapping is allowed, since Direct3D 9 devices with
  // only conditional support for other sizes require clamping. An image of 256 by 100 is therefore
  // clamped in both directions, whatever the graphics object asks for.
  const bool wrappable = IsPowerOfTwo(image->GetWidth()) && IsPowerOfTwo(image->GetHeight());
  const auto address = [&](bool wrap) -> std::uint32_t {
    return wrappable && graphics && wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
  };
  SetSamplerState(0, D3DSAMP_ADDRESSU, address(graphics && graphics->get_wrap_u0()));
  SetSamplerState(0, D3DSAMP_ADDRESSV, address(graphics && graphics->get_wrap_v0()));
  SetSamplerState(1, D3DSAMP_ADDRESSU, address(graphics && graphics->get_wrap_u1()));
  SetSamplerState(1, D3DSAMP_ADDRESSV, address(graphics && graphics->get_wrap_v1()));
}

// The flag in the shared texture limits stands for the current filter, and a call that agrees with
// it touches nothing. Code that changes the filters of sampler 0 by another way has to keep the
// flag in step, or the next call here may return too early.
void D3DInterface::SetLinearFilter(nurax::g::d3d::Device& device, bool on) {
  TextureLimits& limits = GetTextureLimits();
  if (on == limits.mLinearFilter) return;
  const std::uint32_t filter = on ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  for (const D3DSAMPLERSTATETYPE type : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER}) {
    // Compares with the value the device object holds, to spare a redundant state change.
    if (device.sampler_state_val(0, type) != filter) device.set_sampler_state(0, type, filter);
  }
  limits.mLinearFilter = on;
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode, Graphics* graphics) {
  // PrepareDraw comes last in the test, so it is not called when there is no device. If it fails,
  // nothing is drawn and no state is set here.
  if (!mDevice->d3d_device() || !PrepareDraw(graphics)) return;
  SetDrawMode(drawMode, color, nullptr, graphics);
  // A texture left bound by an earlier blit would otherwise still be there for the fill.
  SetTexture(0, nullptr);
  if (mDevice->fvf_val() != D3DTLVertex::fvf) mDevice->set_fvf(D3DTLVertex::fvf);
  const std::uint32_t colour = Packed(color);
  // Direct3D 9 puts pixel centres at whole coordinates, so the edges move back by half a pixel to
  // enclose the centres. A rectangle at x 10 with width 3 spans 9.5 to 12.5 and covers pixels 10,
  // 11 and 12.
  const float left = static_cast<float>(rect.mX) - 0.5f;
  const float top = static_cast<float>(rect.mY) - 0.5f;
  const float right = left + static_cast<float>(rect.mWidth);
  const float bottom = top + static_cast<float>(rect.mHeight);
  const D3DTLVertex quad[4] = {ScreenVertex(left, top, colour), ScreenVertex(right, top, colour),
                               ScreenVertex(left, bottom, colour), ScreenVertex(right, bottom, colour)};
  // The strip takes its corners in zigzag order, top left, top right, bottom left, bottom right,
  // so that the two triangles share a diagonal.
  mDevice->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(D3DTLVertex));
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                            Graphics* graphics) {
  if (!mDevice->d3d_device() || !PrepareDraw(graphics)) return;
  SetDrawMode(drawMode, color, nullptr, graphics);
  SetTexture(0, nullptr);
  if (mDevice->fvf_val() != D3DTLVertex::fvf) mDevice->set_fvf(D3DTLVertex::fvf);
  const std::uint32_t colour = Packed(color);
  // The ends are not moved by half a pixel as in FillRect: a whole coordinate already is a pixel
  // centre, and a line should run through the centres.
  const D3DTLVertex line[2] = {ScreenVertex(static_cast<float>(x1), static_cast<float>(y1), colour),
                               ScreenVertex(static_cast<float>(x2), static_cast<float>(y2), colour)};
  mDevice->draw_primitive_up(D3DPT_LINESTRIP, 1, line, sizeof(D3DTLVertex));
}

void D3DInterface::PolyFill(const nurax::math::Point2<int>* points, int count, const Rect* clip, const Color& color,
                            int drawMode, int offsetX, int offsetY, Graphics* graphics) {
  // Fewer than three points enclose no area, and the count - 2 below would no longer be a valid
  // number of triangles.
  if (count < 3 || !points || !mDevice->d3d_device() || !PrepareDraw(graphics)) return;
  SetDrawMode(drawMode, color, nullptr, graphics);
  SetTexture(0, nullptr);
  const std::uint32_t colour = Packed(color);
  VertexList<D3DTLVertex> list;
  for (int i = 0; i < count; ++i) {
    list.push_back(
        ScreenVertex(static_cast<float>(points[i].x + offsetX), static_cast<float>(points[i].y + offsetY), colour));
  }
  if (clip) {
    // With a clip rectangle the list and the device go to the clipper, and the plain fan below is
    // skipped.
    ClipPolygonToRect(*clip, list, *mDevice);
    return;
  }
  if (mDevice->fvf_val() != D3DTLVertex::fvf) mDevice->set_fvf(D3DTLVertex::fvf);
  // The fan joins each further edge to the first point, so five points give three triangles. It
  // fills the outline properly only if all of it can be seen from that point, as in a convex
  // polygon.
  mDevice->draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<std::uint32_t>(count - 2), list.data(),
                             sizeof(D3DTLVertex));
}

void D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       Graphics* graphics, bool linearFilter) {
  if (!mDevice->d3d_device() || !image || !PrepareDraw(graphics)) return;
  // Must succeed before Of is dereferenced on the next line.
  if (!D3DTextureData::GetOrCreate(this, image)) return;
  D3DTextureData& data = *D3DTextureData::Of(image);
  SetDrawMode(drawMode, color, image, graphics);
  data.mPremultiplied = image->is_premultiplied();
  SetLinearFilter(*mDevice, linearFilter);
  // Kept at function scope, and not inside the if, so that it outlives the draws made in
  // WalkCells.
  std::optional<RenderStateRestorer> restorer;
  if (data.mPremultiplied && color == opaque_white) {
    restorer.emplace(*mDevice, D3DRS_SRCBLEND);
    // Premultiplied colours already contain their alpha. With SRCALPHA a half transparent red
    // stored as 128 would be halved again to about 64, and soft edges would turn dark.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  }
  if (mDevice->fvf_val() != D3DTLVertex::fvf) mDevice->set_fvf(D3DTLVertex::fvf);
  const std::uint32_t colour = Packed(color);
  // Parts carry image coordinates, so the source corner is taken off once here. For x 100 and a
  // source starting at 30, the part at 64 begins at 133.5. If the source starts at -10, the first
  // part lies at 0 and is drawn at 109.5, so cutting the rectangle does not shift the picture.
  const float originX = x - 0.5f - static_cast<float>(srcRect.mX);
  const float originY = y - 0.5f - static_cast<float>(srcRect.mY);
  WalkCells(data, srcRect, [&](const CellPart& part) {
    // Each cell has its own texture, hence one bind and one draw call for each part.
    SetTexture(0, part.texture);
    const float left = originX + static_cast<float>(part.sx);
    const float top = originY + static_cast<float>(part.sy);
    const float right = left + static_cast<float>(part.width);
    const float bottom = top + static_cast<float>(part.height);
    const D3DTLVertex quad[4] = {
        ScreenVertex(left, top, colour, part.u0, part.v0), ScreenVertex(right, top, colour, part.u1, part.v0),
        ScreenVertex(left, bottom, colour, part.u0, part.v1), ScreenVertex(right, bottom, colour, part.u1, part.v1)};
    mDevice->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(D3DTLVertex));
  });
}

// Common path of BltF, BltRotated, StretchBlt and BltMirror, which differ in the matrix, clip and
// filter they pass. Each part is placed relative to the source corner, or to its centre if centred
// is set, then taken through the matrix and finally moved by x and y.
void D3DInterface::DrawTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                   const Rect& srcRect, const Matrix3& matrix, bool linearFilter, Graphics* graphics,
                                   float x, float y, bool centred) {
  if (!mDevice->d3d_device() || !image || !PrepareDraw(graphics)) return;
  if (!D3DTextureData::GetOrCreate(this, image)) return;
  D3DTextureData& data = *D3DTextureData::Of(image);
  SetDrawMode(drawMode, color, image, graphics);
  // Overrides any wrapping SetDrawMode has just chosen, so it has to stay after that call. With
  // wrapping, a filtered edge would mix in texels from the opposite side of the piece.
  SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  data.mPremultiplied = image->is_premultiplied();
  SetLinearFilter(*mDevice, linearFilter);
  std::optional<RenderStateRestorer> restorer;
  if (data.mPremultiplied && color == opaque_white) {
    restorer.emplace(*mDevice, D3DRS_SRCBLEND);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  }
  const std::uint32_t colour = Packed(color);
  // Puts the matrix origin at the source's corner or centre. A centred source 40 wide starting at
  // 10 gives -30, so its pixels from 10 to 50 run from -20 to 20.
  const float baseX = (centred ? -static_cast<float>(srcRect.mWidth) / 2 : 0.0f) - static_cast<float>(srcRect.mX);
  const float baseY = (centred ? -static_cast<float>(srcRect.mHeight) / 2 : 0.0f) - static_cast<float>(srcRect.mY);
  // The half pixel belongs to the screen and is applied after the matrix, where scaling and
  // rotation cannot change it. Centred drawing goes without it.
  const float shift = centred ? 0.0f : 0.5f;
  const float moveX = x - shift;
  const float moveY = y - shift;
  WalkCells(data, srcRect, [&](const CellPart& part) {
    SetTexture(0, part.texture);
    const float left = baseX + static_cast<float>(part.sx);
    const float top = baseY + static_cast<float>(part.sy);
    const float right = left + static_cast<float>(part.width);
    const float bottom = top + static_cast<float>(part.height);
    const auto corner = [&](float cx, float cy, float u, float v) {
      const Vector2 p = matrix.TransformPoint(Vector2(cx, cy));
      return ScreenVertex(p.x + moveX, p.y + moveY, colour, u, v);
    };
    const D3DTLVertex topLeft = corner(left, top, part.u0, part.v0);
    const D3DTLVertex bottomLeft = corner(left, bottom, part.u0, part.v1);
    const D3DTLVertex topRight = corner(right, top, part.u1, part.v0);
    const D3DTLVertex bottomRight = corner(right, bottom, part.u1, part.v1);
    // Reads clip without a test, so it may be called only once clip is known to be set. The right
    // and bottom edges count as outside: with a clip 800 wide, a corner at 799.5 is inside and one
    // at 800 is not.
    const auto outside = [&](const D3DTLVertex& v) {
      return v.x < static_cast<float>(clip->mX) || v.x >= static_cast<float>(clip->mX + clip->mWidth) ||
             v.y < static_cast<float>(clip->mY) || v.y >= static_cast<float>(clip->mY + clip->mHeight);
    };
    // One corner outside is enough to take the clipping path, and only parts wholly inside go out
    // as a plain strip.
    if (clip && (outside(topLeft) || outside(bottomLeft) || outside(topRight) || outside(bottomRight))) {
      VertexList<D3DTLVertex> list;
      // The clipper needs the corners in order around the outline. The strip further down takes
      // the same corners with the last two swapped, and mixing up the two orders would give a bow
      // tie shape.
      list.push_back(topLeft);
      list.push_back(bottomLeft);
      list.push_back(bottomRight);
      list.push_back(topRight);
      ClipPolygonToRect(*clip, list, *mDevice);
      return;
    }
    if (mDevice->fvf_val() != D3DTLVertex::fvf) mDevice->set_fvf(D3DTLVertex::fvf);
    const D3DTLVertex quad[4] = {topLeft, bottomLeft, topRight, bottomRight};
    mDevice->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(D3DTLVertex));
  });
}

void D3DInterface::BltF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, Graphics* graphics) {
  Matrix3 matrix;
  matrix.Translate(x, y);
  // The position is already in the matrix, so x and y are passed as zero. Filtering is linear
  // because x and y may be fractions.
  DrawTransformed(image, &clip, color, drawMode, srcRect, matrix, true, graphics, 0, 0, false);
}

void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& srcRect, Graphics* graphics) {
  Matrix3 matrix;
  // Brings the pivot to the origin, turns, then puts it back together with the target position. A
  // pivot of 20 drawn at x 100 goes from 20 to 0, stays there during the turn and ends at 120,
  // whatever the angle.
  matrix.Translate(-centerX, -centerY);
  matrix.Rotate(static_cast<float>(angle));
  matrix.Translate(centerX + x, centerY + y);
  DrawTransformed(image, &clip, color, drawMode, srcRect, matrix, true, graphics, 0, 0, false);
}

void D3DInterface::StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                              const Color& color, int drawMode, bool fastStretch, Graphics* graphics, bool mirror) {
  // Both sizes are divisors below.
  if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0) return;
  float sx = static_cast<float>(destRect.mWidth) / static_cast<float>(srcRect.mWidth);
  const float sy = static_cast<float>(destRect.mHeight) / static_cast<float>(srcRect.mHeight);
  Matrix3 matrix;
  if (mirror) {
    // Moves the picture left of the origin so that the negative scale brings it back to the right.
    // For a source 200 wide and a target 50 wide, the left edge goes 0, -200, 50 and the right
    // edge 200, 0, 0, so the mirrored picture fills the same target rectangle.
    matrix.Translate(-static_cast<float>(srcRect.mWidth), 0);
    sx = -sx;
  }
  matrix.Scale(sx, sy);
  matrix.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
  // A fast stretch means point sampling, any other linear filtering.
  DrawTransformed(image, &clip, color, drawMode, srcRect, matrix, !fastStretch, graphics, 0, 0, false);
}

void D3DInterface::BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                             int drawMode, Graphics* graphics, bool linearFilter) {
  Matrix3 matrix;
  // The same flip as in StretchBlt at full size: with width 30 and x 100, the left edge ends at
  // 130 and the right edge at 100.
  matrix.Translate(-static_cast<float>(srcRect.mWidth), 0);
  matrix.Scale(-1, 1);
  matrix.Translate(x, y);
  // Without a clip rectangle, no part goes through the polygon clipper.
  DrawTransformed(image, nullptr, color, drawMode, srcRect, matrix, linearFilter, graphics, 0, 0, false);
}

}  // namespace Lark
