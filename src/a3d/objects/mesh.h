// The static mesh of an animation object: vertices, three indices per
// triangle and the middle used to sort objects by depth.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "a3d/objects/vertex.h"
#include "foundation/math/vector3.h"

namespace nurax::lark::a3d {

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = default;
  virtual ~Mesh() = default;

  void set_vertices(std::vector<Vertex> vertices) { vertices_ = std::move(vertices); }
  void set_indices(std::vector<std::uint16_t> indices) { indices_ = std::move(indices); }
  void set_centre(const math::Vector3<float>& centre) { centre_ = centre; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  const math::Vector3<float>& centre() const { return centre_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint16_t> indices_;
  math::Vector3<float> centre_;
};

}  // namespace nurax::lark::a3d
