#include "a3d/render/render_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

#include "foundation/math/matrix33.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/image.h"

namespace nurax::lark::a3d {

namespace {

using Chunk = Animation::RenderChunk;

// Mesh indices are read as signed 16-bit values: one above 32767 names no
// vertex.
bool index_in(std::uint16_t index, std::size_t count) {
  const auto signed_index = static_cast<std::int16_t>(index);
  return signed_index >= 0 && static_cast<std::size_t>(signed_index) < count;
}

// One vertex per index, whole triangles only; a triangle naming a vertex
// that does not exist is left out.
template <class MakeVertex>
void add_triangles(const std::vector<std::uint16_t>& indices, std::size_t vertex_count,
                   std::vector<Lark::TriVertex>& out, MakeVertex make_vertex) {
  out.reserve(indices.size());
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    if (!index_in(indices[i], vertex_count) || !index_in(indices[i + 1], vertex_count) ||
        !index_in(indices[i + 2], vertex_count)) {
      continue;
    }
    for (std::size_t c = 0; c < 3; ++c) out.push_back(make_vertex(static_cast<std::int16_t>(indices[i + c])));
  }
}

Lark::TriVertex from_mesh(const Vertex& v) {
  Lark::TriVertex out;
  out.x = v.x;
  out.y = v.y;
  out.z = v.z;
  out.u = v.u;
  out.v = v.v;
  out.color = v.colour;
  return out;
}

// a + f × ((b − a) mod 2^32), truncated and kept modulo 2^32.
std::uint32_t blend_colour(std::uint32_t a, std::uint32_t b, float f) {
  const std::uint32_t span = b - a;
  const double blended = static_cast<double>(a) + static_cast<double>(f) * static_cast<double>(span);
  if (!(blended >= 0) || blended >= 18446744073709551616.0) return a;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(blended));
}

void add_static_mesh(const Mesh& mesh, std::vector<Lark::TriVertex>& out) {
  ProfileScope scope("a3d::Animation::render.create_static_mesh_chunks");
  const auto& vertices = mesh.vertices();
  add_triangles(mesh.indices(), vertices.size(), out,
                [&](std::int16_t i) { return from_mesh(vertices[static_cast<std::size_t>(i)]); });
}

// The frame a key names, or null when it names none.
const std::vector<Vertex>* frame_of(const MeshMorph& morph, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= morph.frames().size()) return nullptr;
  return &morph.frames()[static_cast<std::size_t>(index)];
}

void add_morph_mesh(const MeshMorph& morph, std::vector<Lark::TriVertex>& out) {
  ProfileScope scope("a3d::Animation::render.create_morph_mesh_chunks");
  const auto bracket = morph.frame_track().bracket(morph.morph_time());
  if (bracket.first == nullptr) return;
  const std::vector<Vertex>* first = frame_of(morph, bracket.first->value);
  if (first == nullptr) return;
  if (bracket.second == nullptr) {
    add_triangles(morph.indices(), first->size(), out,
                  [&](std::int16_t i) { return from_mesh((*first)[static_cast<std::size_t>(i)]); });
    return;
  }
  const std::vector<Vertex>* second = frame_of(morph, bracket.second->value);
  if (second == nullptr || second->size() != first->size()) return;
  const float f = (morph.morph_time() - bracket.first->time) / (bracket.second->time - bracket.first->time);
  add_triangles(morph.indices(), first->size(), out, [&](std::int16_t i) {
    const Vertex& a = (*first)[static_cast<std::size_t>(i)];
    const Vertex& b = (*second)[static_cast<std::size_t>(i)];
    Lark::TriVertex v;
    v.x = math::lerp(a.x, b.x, f);
    v.y = math::lerp(a.y, b.y, f);
    v.z = math::lerp(a.z, b.z, f);
    v.u = math::lerp(a.u, b.u, f);
    v.v = math::lerp(a.v, b.v, f);
    v.color = blend_colour(a.colour, b.colour, f);
    return v;
  });
}

// The first two values of (u, v, 1, 1) × m.
void texture_point(const math::Matrix4& m, float u, float v, float& out_u, float& out_v) {
  out_u = u * m.m[0][0] + v * m.m[1][0] + m.m[2][0] + m.m[3][0];
  out_v = u * m.m[0][1] + v * m.m[1][1] + m.m[2][1] + m.m[3][1];
}

// The object's base matrix turned a quarter turn about x: sprites stand
// up in the plane their base matrix gives them.
math::Matrix4 sprite_turn(const math::Matrix4& base) {
  math::Matrix33 quarter;
  math::rotation_matrix3(math::Vector3<float>(1, 0, 0), std::numbers::pi_v<float> / 2, quarter);
  math::Matrix4 turned;
  turned.pre_rotate(quarter, base);
  return turned;
}

bool uses_second_map(const Map& map) { return !map.texture_name().empty() || !map.texture_frames().empty(); }

}  // namespace

bool make_sprite_quad(const Object& object, std::vector<Lark::TriVertex>& out) {
  const Map& map = object.material().map();
  const std::int32_t index = map.texture_index();
  if (index < 0) return false;
  const auto at = static_cast<std::size_t>(index);
  if (at >= map.texture_frames().size() || at >= map.images().size() || !map.images()[at]) return false;
  const TextureFrame& frame = map.texture_frames()[at];
  const Lark::Image& image = *map.images()[at];
  const auto image_width = static_cast<float>(image.GetWidth());
  const auto image_height = static_cast<float>(image.GetHeight());
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  float u0 = 0;
  float v0 = 0;
  float u1 = 1;
  float v1 = 1;
  if (frame.width != 0 || frame.height != 0) {
    x0 = static_cast<float>(frame.offset_x - frame.width / 2);
    y0 = static_cast<float>(frame.offset_y - frame.height / 2);
    x1 = x0 + (frame.u1 - frame.u0) * image_width;
    y1 = y0 + (frame.v1 - frame.v0) * image_height;
    u0 = frame.u0;
    v0 = frame.v0;
    u1 = frame.u1;
    v1 = frame.v1;
  } else {
    x0 = -image_width / 2;
    y0 = -image_height / 2;
    x1 = x0 + image_width;
    y1 = y0 + image_height;
  }
  const auto corner = [](float x, float y, float u, float v) {
    Lark::TriVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    vertex.u2 = u;
    vertex.v2 = v;
    return vertex;
  };
  out.push_back(corner(x0, -y0, u0, v0));
  out.push_back(corner(x1, -y0, u1, v0));
  out.push_back(corner(x0, -y1, u0, v1));
  out.push_back(corner(x1, -y1, u1, v1));
  out.push_back(corner(x0, -y1, u0, v1));
  out.push_back(corner(x1, -y0, u1, v0));
  return true;
}

void create_render_chunks(const Object& object, const math::Matrix4& camera_chain, bool has_camera,
                          RenderChunks& chunks) {
  const Material& material = object.material();
  if (!material.map().image() || !(material.alpha() > 0) || !(object.visibility() > 0)) return;
  auto chunk = boost::shared_ptr<Chunk>(new Chunk);
  chunk->material = &material;
  chunk->alpha = object.visibility() * material.alpha();

  math::Matrix4 m = object.transformation().transformation() * camera_chain;
  std::vector<Lark::TriVertex>& vertices = chunk->vertices;
  switch (object.render_mode()) {
    case Object::render_static_mesh:
      if (!object.mesh().indices().empty()) add_static_mesh(object.mesh(), vertices);
      break;
    case Object::render_morph_mesh:
      if (!object.morph().indices().empty()) add_morph_mesh(object.morph(), vertices);
      break;
    case Object::render_sprite:
      if (make_sprite_quad(object, vertices)) m = sprite_turn(object.transformation().matrix()) * m;
      break;
    default:
      break;
  }

  const Map& map = material.map();
  const Map& second_map = material.second_map();
  const bool second = uses_second_map(second_map);
  for (Lark::TriVertex& vertex : vertices) {
    math::Vector4 p(vertex.x, vertex.y, vertex.z, 1);
    p *= m;
    vertex.rhw = 1 / p.w;
    // Pixel centres lie half a pixel off the integer grid.
    vertex.x = p.x * vertex.rhw - 0.5f;
    vertex.y = p.y * vertex.rhw - 0.5f;
    vertex.z = p.z * vertex.rhw;
    if (vertex.z > chunk->depth) chunk->depth = vertex.z;
    const float u = vertex.u;
    const float v = vertex.v;
    texture_point(map.texture_matrix(), u, v, vertex.u, vertex.v);
    if (second) {
      texture_point(second_map.texture_matrix(), u, v, vertex.u2, vertex.v2);
    } else {
      vertex.u2 = u;
      vertex.v2 = v;
    }
  }
  // Wholly behind the camera.
  if (has_camera && chunk->depth < 0) return;
  chunks.push_back(std::move(chunk));
}

void sort_render_chunks(RenderChunks& chunks) {
  // Three groups in order: numbers, not-a-numbers, empty slots.
  const auto group = [](const boost::shared_ptr<Chunk>& chunk) {
    if (!chunk) return 2;
    return std::isnan(chunk->depth) ? 1 : 0;
  };
  std::sort(chunks.begin(), chunks.end(), [&](const boost::shared_ptr<Chunk>& a, const boost::shared_ptr<Chunk>& b) {
    const int group_a = group(a);
    const int group_b = group(b);
    if (group_a != group_b) return group_a < group_b;
    return group_a == 0 && a->depth > b->depth;
  });
}

const RenderChunks& get_render_chunks(Animation& animation, float time) {
  ProfileScope scope("a3d::Animation::get_render_chunks");
  RenderChunks& chunks = animation.render_chunks();
  if (time == animation.render_chunks_time()) return chunks;
  animation.set_time(time);
  animation.set_render_chunks_time(time);
  chunks.clear();
  const math::Matrix4 chain = animation.camera_chain();
  const bool has_camera = animation.current_camera() != nullptr;
  for (const Animation::ObjectPtr& object : animation.objects()) {
    if (object) create_render_chunks(*object, chain, has_camera, chunks);
  }
  sort_render_chunks(chunks);
  return chunks;
}

std::array<float, 4> dimensions(Animation& animation, float time) {
  ProfileScope scope("a3d::Animation::dimensions");
  const RenderChunks& chunks = get_render_chunks(animation, time);
  if (chunks.empty()) return {0, 0, 0, 0};
  constexpr float largest = std::numeric_limits<float>::max();
  std::array<float, 4> box{largest, largest, -largest, -largest};
  for (const auto& chunk : chunks) {
    if (!chunk) continue;
    for (const Lark::TriVertex& vertex : chunk->vertices) {
      box[0] = std::min(box[0], vertex.x);
      box[1] = std::min(box[1], vertex.y);
      box[2] = std::max(box[2], vertex.x);
      box[3] = std::max(box[3], vertex.y);
    }
  }
  return box;
}

}  // namespace nurax::lark::a3d
