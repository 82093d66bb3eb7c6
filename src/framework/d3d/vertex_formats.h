// The two vertex layouts the renderer sends to the device: screen-space
// vertices (already transformed, with rhw) and untransformed 3-D vertices,
// each with a diffuse and a specular colour and two texture coordinate sets.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace Lark {

// 40 bytes, FVF 0x2C4.
struct D3DTLVertex {
  static constexpr nurax::platform::DWORD fvf = nurax::platform::D3DFVF_XYZRHW | nurax::platform::D3DFVF_DIFFUSE |
                                                nurax::platform::D3DFVF_SPECULAR | nurax::platform::D3DFVF_TEX2;
  static constexpr bool has_rhw = true;

  float x = 0;
  float y = 0;
  float z = 0;
  float rhw = 1;
  std::uint32_t diffuse = 0;  // 0xAARRGGBB
  std::uint32_t specular = 0;
  float u = 0;
  float v = 0;
  float u2 = 0;
  float v2 = 0;
};
static_assert(sizeof(D3DTLVertex) == 40 && D3DTLVertex::fvf == 0x2C4);

// 36 bytes, FVF 0x2C2.
struct D3DVertex {
  static constexpr nurax::platform::DWORD fvf = nurax::platform::D3DFVF_XYZ | nurax::platform::D3DFVF_DIFFUSE |
                                                nurax::platform::D3DFVF_SPECULAR | nurax::platform::D3DFVF_TEX2;
  static constexpr bool has_rhw = false;

  float x = 0;
  float y = 0;
  float z = 0;
  std::uint32_t diffuse = 0;
  std::uint32_t specular = 0;
  float u = 0;
  float v = 0;
  float u2 = 0;
  float v2 = 0;
};
static_assert(sizeof(D3DVertex) == 36 && D3DVertex::fvf == 0x2C2);

}  // namespace Lark
