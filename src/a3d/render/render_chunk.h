// The chunk of one object as the triangle path draws it: vertices already
// projected into the animation's screen space, with the material, depth and
// opacity they are drawn with.
#pragma once

#include <vector>

#include "a3d/animation.h"
#include "a3d/objects/material.h"
#include "framework/tri_vertex.h"

namespace nurax::lark::a3d {

struct Animation::RenderChunk {
  // Three per triangle: x and y in pixels, z the projected depth, rhw 1 / w,
  // both maps' texture coordinates, the mesh colour (0 for sprites).
  std::vector<Lark::TriVertex> vertices;
  const Material* material = nullptr;
  // The largest z of the vertices.
  float depth = -1000000.0f;
  // Object visibility × material alpha.
  float alpha = 0;
};

}  // namespace nurax::lark::a3d
