// The chunk of one object as the world-matrix path draws it: vertices in
// the object's own space with the world and texture matrices the drawing
// context transforms them by.
#pragma once

#include <vector>

#include "a3d/animation.h"
#include "a3d/objects/material.h"
#include "a3d/objects/object.h"
#include "foundation/math/matrix4.h"
#include "framework/tri_vertex.h"

namespace nurax::lark::a3d {

struct Animation::RenderChunkUT {
  // Three per triangle: position, texture coordinates and colour as the
  // mesh stores them, rhw 1, the second map's coordinates equal to the
  // first's.
  std::vector<Lark::TriVertex> vertices;
  const Material* material = nullptr;
  math::Matrix4 world = math::Matrix4::identity();
  // The texture matrices of the material's two maps.
  const math::Matrix4* texture0_matrix = nullptr;
  const math::Matrix4* texture1_matrix = nullptr;
  // Sort key: the object's reference point in view space, plus its bias.
  float depth = -1000000.0f;
  // Object visibility × material alpha.
  float alpha = 0;
  const Object* object = nullptr;
};

}  // namespace nurax::lark::a3d
