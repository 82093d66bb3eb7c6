// Sutherland-Hodgman clipping of one triangle against the four clip lines:
// the clipped polygon as a null-terminated list of vertex pointers, its new
// vertices taken from a pool that each triangle's clipping empties.
#pragma once

#include <cstdint>

#include "framework/swtri/sw_tri_records.h"

namespace Lark {

// The longest vertex list, its null included; a clipped triangle has at
// most 7 vertices.
inline constexpr int sw_tri_max_polygon = 64;

// Clips `triangle` to left <= x <= right, top <= y <= bottom into `out`
// (sw_tri_max_polygon pointers). The result is 0 when nothing remains,
// otherwise the polygon's vertex count, at least 3. The new vertices stay
// valid until the next triangle is clipped on this thread.
std::int32_t SWTriClipTriangle(const SWTriVertex* const triangle[3], const SWTriVertex** out, float left, float right,
                               float top, float bottom);

// One pass over a null-terminated list, keeping the side of `bound` named
// by the function; a vertex on the line is inside. The result is the number
// of vertices written to `out` before its null.
std::int32_t SWTriClipLeft(const SWTriVertex* const* in, const SWTriVertex** out, float bound);
std::int32_t SWTriClipRight(const SWTriVertex* const* in, const SWTriVertex** out, float bound);
std::int32_t SWTriClipTop(const SWTriVertex* const* in, const SWTriVertex** out, float bound);
std::int32_t SWTriClipBottom(const SWTriVertex* const* in, const SWTriVertex** out, float bound);

// Writes to `out` the point where the edge from `from` to `to` meets the
// line x = bound or y = bound, interpolated from `from`: the clip passes
// always start at the outside vertex, so an edge that two triangles share
// is cut at the same point in both.
void SWTriLerpAtX(const SWTriVertex* from, const SWTriVertex* to, SWTriVertex* out, float bound);
void SWTriLerpAtY(const SWTriVertex* from, const SWTriVertex* to, SWTriVertex* out, float bound);

}  // namespace Lark
