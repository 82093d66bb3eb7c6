/*
 * Cuts a polygon of screen-space vertices to a rectangle and draws what remains in one call. The
 * passes alternate between two lists, so their even number leaves the result in `list`.
 */
#include "framework/d3d/polygon_clip.h"

#include "d3d/device.h"

namespace Lark {

using namespace nurax::platform;

void ClipPolygonToRect(const Rect& rect, VertexList<D3DTLVertex>& list, nurax::g::d3d::Device& device) {
  VertexList<D3DTLVertex> other;
  ClipEdges(list, ClipCoord::x, static_cast<float>(rect.mX), true, other);
  ClipEdges(other, ClipCoord::y, static_cast<float>(rect.mY), true, list);
  ClipEdges(list, ClipCoord::x, static_cast<float>(rect.mX + rect.mWidth), false, other);
  ClipEdges(other, ClipCoord::y, static_cast<float>(rect.mY + rect.mHeight), false, list);
  // A fan of n vertices makes n - 2 triangles.
  if (list.size() <= 2) return;
  if (device.fvf_val() != D3DTLVertex::fvf) device.set_fvf(D3DTLVertex::fvf);
  device.draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<std::uint32_t>(list.size() - 2), list.data(),
                           sizeof(D3DTLVertex));
}

}  // namespace Lark
