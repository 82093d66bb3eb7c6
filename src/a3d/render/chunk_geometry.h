// The triangles both drawing paths build from an object in its own space:
// static meshes, morphs blended between two frames, and the turn that
// stands sprites up.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "a3d/objects/mesh.h"
#include "a3d/objects/mesh_morph.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"
#include "framework/tri_vertex.h"

namespace nurax::lark::a3d {

// One vertex per index, position, texture coordinates and colour as
// stored; a triangle naming a vertex that does not exist is left out.
void add_static_mesh(const Mesh& mesh, std::vector<Lark::TriVertex>& out);

// The frames around a morph's time and how far it lies from the first to
// the second (no second: the first alone).
struct MorphBracket {
  std::size_t first = 0;
  std::optional<std::size_t> second;
  float f = 0;
};

// None when no key lies at or before the time, when a key names no frame,
// or when the two frames differ in size.
std::optional<MorphBracket> morph_bracket(const MeshMorph& morph);

// The bracket's frames blended into one vertex per index.
void add_morph_mesh(const MeshMorph& morph, const MorphBracket& bracket, std::vector<Lark::TriVertex>& out);

// The bracket's frame centres blended the same way; the origin for a frame
// without a centre.
math::Vector3<float> morph_centre(const MeshMorph& morph, const MorphBracket& bracket);

// The object's base matrix turned a quarter turn about x: sprites stand up
// in the plane their base matrix gives them.
math::Matrix4 sprite_turn(const math::Matrix4& base);

}  // namespace nurax::lark::a3d
