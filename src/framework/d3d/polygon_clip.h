// Clipping of convex polygons, one boundary at a time (Sutherland-Hodgman):
// against a rectangle in screen space, drawn as a fan, and against the unit
// square of texture space, with vertices interpolated along the cut edges.
#pragma once

#include <cstdint>

#include "framework/d3d/vertex_formats.h"
#include "framework/d3d/vertex_list.h"
#include "framework/rect.h"

namespace nurax::g::d3d {
class Device;
}

namespace Lark {

// The coordinate a boundary cuts.
enum class ClipCoord { x, y, z, u, v };

template <class Vertex>
float CoordOf(const Vertex& vertex, ClipCoord coord) {
  switch (coord) {
    case ClipCoord::x:
      return vertex.x;
    case ClipCoord::y:
      return vertex.y;
    case ClipCoord::z:
      return vertex.z;
    case ClipCoord::u:
      return vertex.u;
    case ClipCoord::v:
      break;
  }
  return vertex.v;
}

// The vertex at t between a and b: position and texture coordinates in
// float, the diffuse channels truncated, the specular colour a's.
template <class Vertex>
Vertex LerpVertex(const Vertex& a, const Vertex& b, float t) {
  Vertex r = a;
  const auto lerp = [t](float from, float to) { return from + t * (to - from); };
  r.x = lerp(a.x, b.x);
  r.y = lerp(a.y, b.y);
  r.z = lerp(a.z, b.z);
  if constexpr (Vertex::has_rhw) r.rhw = lerp(a.rhw, b.rhw);
  r.u = lerp(a.u, b.u);
  r.v = lerp(a.v, b.v);
  r.u2 = lerp(a.u2, b.u2);
  r.v2 = lerp(a.v2, b.v2);
  if (a.diffuse != b.diffuse) {
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const auto ca = static_cast<float>((a.diffuse >> shift) & 0xFF);
      const auto cb = static_cast<float>((b.diffuse >> shift) & 0xFF);
      colour |= (static_cast<std::uint32_t>(lerp(ca, cb)) & 0xFF) << shift;
    }
    r.diffuse = colour;
  }
  return r;
}

// One boundary: keeps coordinate >= bound (keepAbove) or coordinate < bound.
template <class Vertex>
void ClipEdges(const VertexList<Vertex>& in, ClipCoord coord, float bound, bool keepAbove, VertexList<Vertex>& out) {
  out.clear();
  const int count = in.size();
  if (count < 2) return;
  const auto inside = [&](const Vertex& vertex) {
    const float c = CoordOf(vertex, coord);
    return keepAbove ? c >= bound : c < bound;
  };
  const auto cut = [&](const Vertex& s, const Vertex& e) {
    const float cs = CoordOf(s, coord);
    return LerpVertex(s, e, (bound - cs) / (CoordOf(e, coord) - cs));
  };
  const Vertex* s = &in[count - 1];
  for (int i = 0; i < count; ++i) {
    const Vertex& e = in[i];
    const bool sIn = inside(*s);
    const bool eIn = inside(e);
    if (sIn && eIn) {
      out.push_back(e);
    } else if (sIn) {
      out.push_back(cut(*s, e));
    } else if (eIn) {
      out.push_back(cut(*s, e));
      out.push_back(e);
    }
    s = &e;
  }
}

// Clips to u >= 0, v >= 0, u < 1, v < 1; the result stays in `list`.
template <class Vertex>
void ClipPolygonToUnitSquare(VertexList<Vertex>& list) {
  VertexList<Vertex> other;
  ClipEdges(list, ClipCoord::u, 0.0f, true, other);
  ClipEdges(other, ClipCoord::v, 0.0f, true, list);
  ClipEdges(list, ClipCoord::u, 1.0f, false, other);
  ClipEdges(other, ClipCoord::v, 1.0f, false, list);
}

// Clips to the rectangle and draws what is left as one triangle fan; the
// list is used as scratch space.
void ClipPolygonToRect(const Rect& rect, VertexList<D3DTLVertex>& list, nurax::g::d3d::Device& device);

}  // namespace Lark
