// The vertex of static and morphing meshes: position, texture coordinates
// of the first map and a packed colour.
#pragma once

#include <cstdint>

namespace nurax::lark::a3d {

struct Vertex {
  float x = 0;
  float y = 0;
  float z = 0;
  float u = 0;
  float v = 0;
  std::uint32_t colour = 0;  // 0xAARRGGBB
};

static_assert(sizeof(Vertex) == 24);

}  // namespace nurax::lark::a3d
