// Textured triangles of the Direct3D interface, in screen space and in 3-D:
// batched into the dynamic vertex buffer, and on a texture of several
// pieces split and clipped cell by cell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "d3d/device.h"
#include "framework/app/lark_app_base.h"
#include "framework/d3d/batch_renderer.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/polygon_clip.h"
#include "framework/d3d/render_state_restorer.h"
#include "framework/d3d/texture_pieces.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace Lark {

using namespace nurax::platform;

namespace {

constexpr Color triangles_white(255, 255, 255, 255);
// The several-piece branch starts with this size too, and raises the room later for cells that
// need more.
constexpr int one_piece_room = 100;

// A plain byte copy, which relies on both matrix types holding their elements in the same order
// and format.
D3DMATRIX ToD3D(const nurax::math::Matrix4& matrix) {
  D3DMATRIX result;
  std::memcpy(result.m, matrix.m, sizeof result.m);
  return result;
}

// Turns a caller's vertex into the device's format. Screen vertices are moved by x and y, while
// 3-D ones ignore both and are placed by the transforms alone.
template <class Vertex>
Vertex Convert(const TriVertex& in, std::uint32_t drawColour, float x, float y, const TexCoordParams& p, float uExtent,
               float vExtent) {
  Vertex out;
  if constexpr (Vertex::has_rhw) {
    out.x = in.x + x;
    out.y = in.y + y;
    out.rhw = in.rhw;
  } else {
    out.x = in.x;
    out.y = in.y;
  }
  out.z = in.z;
  // A vertex colour of zero means that none was given, so a vertex cannot ask for transparent
  // black by itself.
  out.diffuse = in.color != 0 ? in.color : drawColour;
  out.specular = 0;
  // After the extent is applied, the coordinate counts in cells: with an extent of 2.5, a u of 0.5
  // becomes 1.25, a quarter into the second column. The second coordinate set has only its own
  // offset and scale, since the grid is that of the first texture.
  out.u = (p.mUOffset + p.mUScale * in.u) * uExtent;
  out.v = (p.mVOffset + p.mVScale * in.v) * vExtent;
  out.u2 = p.mU2Offset + p.mU2Scale * in.u2;
  out.v2 = p.mV2Offset + p.mV2Scale * in.v2;
  return out;
}

// Writes `count` vertices through the batcher, starting new batches when
// the room is full. A batch never splits a triangle.
template <class Vertex>
void Append(nurax::g::d3d::BatchRenderer<Vertex>& batch, const Vertex* vertices, int count) {
  // Expects count to be a multiple of three and a room of at least three. Otherwise the rounding
  // below could give zero and the loop would not end.
  while (count > 0) {
    if (batch.count + 3 > batch.room) {
      // The buffer must be unlocked before it is drawn from, and locked again before more vertices
      // are written.
      batch.unlock();
      batch.flush();
      batch.lock_next();
    }
    // Rounds the free space down to whole triangles. A room of 100 takes 99 vertices, and the next
    // triangle starts a new batch because 99 + 3 is over 100.
    const int fits = std::min<int>(count, (batch.room - batch.count) / 3 * 3);
    std::copy_n(vertices, fits, batch.vertices() + batch.count);
    batch.count = static_cast<std::uint16_t>(batch.count + fits);
    vertices += fits;
    count -= fits;
  }
}

}  // namespace

void D3DInterface::BltTrianglesTex(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                                   MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                                   const TexCoordParams& params) {
  DrawTrianglesTex<D3DTLVertex>(vertices, numTriangles, color, drawMode, texture, graphics, x, y, linearFilter, params);
}

void D3DInterface::BltTrianglesTex3D(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                                     MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                                     const TexCoordParams& params) {
  // The vertex type alone selects the 3-D path. It has no rhw, so the device transforms its
  // positions.
  DrawTrianglesTex<D3DVertex>(vertices, numTriangles, color, drawMode, texture, graphics, x, y, linearFilter, params);
}

// Sets the state, converts the vertices and sends them out, either straight from one texture or
// sorted by cell. Without a texture, vertices, triangles or a device it returns before any state
// is touched.
template <class Vertex>
void D3DInterface::DrawTrianglesTex(const TriVertex* vertices, int numTriangles, const Color& color, int drawMode,
                                    MemoryImage* texture, Graphics* graphics, float x, float y, bool linearFilter,
                                    const TexCoordParams& params) {
  constexpr bool in3D = !Vertex::has_rhw;
  if (!texture || !vertices || numTriangles <= 0 || !mDevice->d3d_device() || !PrepareDraw(graphics)) return;
  if (!D3DTextureData::GetOrCreate(this, texture)) return;
  D3DTextureData& data = *D3DTextureData::Of(texture);
  SetDrawMode(drawMode, color, texture, graphics);
  SetLinearFilter(*mDevice, linearFilter);
  data.mPremultiplied = texture->is_premultiplied();
  std::optional<RenderStateRestorer> restorer;
  // As in the blits, premultiplied colours must not be multiplied by their alpha again. The
  // restorer lasts to the end of the function, beyond both batches.
  if (data.mPremultiplied && color == triangles_white) {
    restorer.emplace(*mDevice, D3DRS_SRCBLEND);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  }
  if (mWireframe) SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  const bool secondTexture = graphics && graphics->get_second_texture();
  if constexpr (in3D) {
    // Without a graphics object the device keeps the transforms it already has.
    if (graphics) {
      mDevice->set_transform(D3DTS_WORLD, ToD3D(graphics->get_world_matrix()));
      mDevice->set_transform(D3DTS_PROJECTION, ToD3D(graphics->get_projection_matrix()));
      mDevice->set_transform(D3DTS_VIEW, ToD3D(graphics->get_view_matrix()));
      // Texture matrices have no effect while this flag is off. It is turned off again at the end
      // so that later draws do not have their coordinates transformed.
      SetStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
      mDevice->set_transform(D3DTS_TEXTURE0, ToD3D(graphics->get_texture0_matrix()));
      if (secondTexture) {
        mDevice->set_transform(D3DTS_TEXTURE1, ToD3D(graphics->get_texture1_matrix()));
        SetStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
      }
    }
  }
  const auto drawColour = static_cast<std::uint32_t>(color.ToInt());
  const auto convert = [&](const TriVertex& in) {
    return Convert<Vertex>(in, drawColour, x, y, params, data.mUExtent, data.mVExtent);
  };

  // Extents up to 1 mean that the image fits into its first piece and no triangle needs to be
  // split. The batch is local to the branch, so it ends before the stage states are reset below.
  if (data.mUExtent <= 1.0f && data.mVExtent <= 1.0f) {
    nurax::g::d3d::BatchRenderer<Vertex> batch;
    batch.begin(mDevice.get(), std::min(numTriangles, one_piece_room));
    SetTexture(0, data.mPieces.front().mTexture);
    for (int t = 0; t < numTriangles; ++t) {
      const Vertex triangle[3] = {convert(vertices[3 * t]), convert(vertices[3 * t + 1]), convert(vertices[3 * t + 2])};
      Append(batch, triangle, 3);
    }
  } else {
    // One list per cell, filled with the triangles' parts inside that cell.
    std::vector<std::vector<Vertex>> cells(data.mPieces.size());
    VertexList<Vertex> polygon;
    for (int t = 0; t < numTriangles; ++t) {
      const Vertex triangle[3] = {convert(vertices[3 * t]), convert(vertices[3 * t + 1]), convert(vertices[3 * t + 2])};
      const float minU = std::min({triangle[0].u, triangle[1].u, triangle[2].u});
      const float maxU = std::max({triangle[0].u, triangle[1].u, triangle[2].u});
      const float minV = std::min({triangle[0].v, triangle[1].v, triangle[2].v});
      const float maxV = std::max({triangle[0].v, triangle[1].v, triangle[2].v});
      // Coordinates far outside the grid are cut to it before they become ints.
      const auto cellIndex = [](float value, int gridSize) {
        return static_cast<int>(std::clamp(value, -1.0f, static_cast<float>(gridSize) + 1.0f));
      };
      // Finds the columns the triangle can touch. On three columns, u from 0.4 to 1.3 gives 0 to
      // 1. A triangle wholly to the right, from 5.2 on, gives 4 to 2, and the loop does not run.
      const int firstColumn = std::max(cellIndex(std::floor(minU), data.mColumns), 0);
      const int lastColumn = std::min(cellIndex(std::ceil(maxU), data.mColumns) - 1, data.mColumns - 1);
      const int firstRow = std::max(cellIndex(std::floor(minV), data.mRows), 0);
      const int lastRow = std::min(cellIndex(std::ceil(maxV), data.mRows) - 1, data.mRows - 1);
      for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
          const TexturePiece& piece = data.Piece(column, row);
          polygon.clear();
          for (const Vertex& corner : triangle) {
            Vertex local = corner;
            // Moves the cell to the unit square, so that one clipper serves every cell and the
            // result can be used as texture coordinates.
            local.u -= static_cast<float>(column);
            local.v -= static_cast<float>(row);
            // The last row and column can have smaller pieces than the grid step. With a step of
            // 64 and a piece of 32, a local 0.25 becomes 0.5, so that 1 is again the edge of the
            // piece and clipping cuts there.
            if (row == data.mRows - 1) {
              local.v *= static_cast<float>(data.mPieceHeight) / static_cast<float>(piece.mHeight);
            }
            if (column == data.mColumns - 1) {
              local.u *= static_cast<float>(data.mPieceWidth) / static_cast<float>(piece.mWidth);
            }
            polygon.push_back(local);
          }
          ClipPolygonToUnitSquare(polygon);
          auto& list = cells[static_cast<std::size_t>(row * data.mColumns + column)];
          // Cuts the clipped polygon into a fan of separate triangles. Five corners give three
          // triangles and nine vertices, and fewer than three corners add nothing.
          for (int k = 2; k < polygon.size(); ++k) {
            list.push_back(polygon[0]);
            list.push_back(polygon[k - 1]);
            list.push_back(polygon[k]);
          }
        }
      }
    }
    if constexpr (in3D) {
      // Replaces the wrapping SetDrawMode may have set, so that filtering at a cell's edge does
      // not fetch texels from the far side of its piece. The screen space path does the same after
      // begin.
      for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
        SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
      }
    }
    nurax::g::d3d::BatchRenderer<Vertex> batch;
    batch.begin(mDevice.get(), one_piece_room);
    if constexpr (!in3D) {
      for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
        SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
      }
    }
    // Draws in the order of the cells, so each texture is bound once. Overlapping triangles in
    // different cells are therefore blended in cell order and not in the caller's.
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
      const auto& list = cells[cell];
      if (list.empty()) continue;
      const int count = static_cast<int>(list.size());
      // A larger room keeps a cell in one draw where the buffer allows; a
      // cell beyond it goes out in several.
      const int wanted = std::min<int>(count, batch.max_room());
      // Waiting vertices have to go out before the texture changes, and the room may be changed
      // only between the flush and the next lock.
      if (batch.count != 0 || batch.room < wanted) {
        batch.unlock();
        batch.flush();
        if (batch.room < wanted) batch.room = static_cast<std::uint16_t>(wanted);
        batch.lock_next();
      }
      SetTexture(0, data.mPieces[cell].mTexture);
      Append(batch, list.data(), count);
      // Flushed at once, while this cell's texture is still bound. The lock that follows leaves
      // the batch ready for the next cell.
      batch.unlock();
      batch.flush();
      batch.lock_next();
    }
  }
  if constexpr (in3D) {
    // Done for both stages even if no graphics object turned them on, so the calls after this one
    // start from a known state.
    SetStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    SetStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  }
}

}  // namespace Lark
