// The software rasteriser's entry: a triangle strip clipped, converted to
// 16.16 and handed triangle by triangle to the filler that the table holds
// for its mode and destination format.
#pragma once

#include <cstdint>

#include "framework/color.h"
#include "framework/rect.h"
#include "framework/swtri/sw_tri_records.h"

namespace Lark {

class MemoryImage;

// Draws the strip's triangles (k, k + 1, k + 2), every odd one turned to
// keep the winding, into destBits (rows pitch bytes apart, pixelFormat one
// of the sw_tri_format tags), within clipRect, which the caller keeps inside
// the destination. Only drawMode 0 draws. A null texture draws untextured;
// vertex colours are read when vertexColors is set. Triangles with a
// coordinate that is not finite are skipped.
void SWTriDrawStrip(const SWTriVertex* vertices, std::int32_t count, MemoryImage* texture, const Color* color,
                    std::int32_t drawMode, const Rect* clipRect, void* destBits, std::uint32_t pitch,
                    std::int32_t pixelFormat, bool linearBlend, bool vertexColors);

}  // namespace Lark
