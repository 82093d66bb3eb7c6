/*
 * Turns indexed meshes into flat vertex lists, three per triangle, appended to the caller's vector
 * in the object's own space. A static mesh is copied as stored. A morph goes through morph_bracket
 * first, which checks the frame numbers and sizes; the vertex blend and the centre blend then
 * index by that bracket without checking again, so it must come from the same, unchanged morph.
 */
#include "a3d/render/chunk_geometry.h"

#include <cstdint>
#include <numbers>

#include "foundation/math/matrix33.h"
#include "foundation/profile/profile.h"

namespace nurax::lark::a3d {

namespace {

// Mesh indices are read as signed 16-bit values: one above 32767 names no
// vertex.
bool index_in(std::uint16_t index, std::size_t count) {
  // 65535 becomes -1 and 32768 becomes -32768, so both fail the sign test before the cast to an
  // unsigned size.
  const auto signed_index = static_cast<std::int16_t>(index);
  return signed_index >= 0 && static_cast<std::size_t>(signed_index) < count;
}

// One vertex per index, whole triangles only.
template <class MakeVertex>
void add_triangles(const std::vector<std::uint16_t>& indices, std::size_t vertex_count,
                   std::vector<Lark::TriVertex>& out, MakeVertex make_vertex) {
  out.reserve(indices.size());
  // Adding to i rather than subtracting from the size keeps lists shorter than three from wrapping
  // round. Seven indices give triangles at 0 and 3; the seventh is ignored.
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    // All three corners are checked before the first is added, so a dropped triangle never leaves
    // the output out of step.
    if (!index_in(indices[i], vertex_count) || !index_in(indices[i + 1], vertex_count) ||
        !index_in(indices[i + 2], vertex_count)) {
      continue;
    }
    for (std::size_t c = 0; c < 3; ++c) out.push_back(make_vertex(static_cast<std::int16_t>(indices[i + c])));
  }
}

// Leaves rhw and the second texture coordinates at their defaults; both chunk builders fill them
// in afterwards.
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
  // Unsigned subtraction wraps when b is smaller: from 10 to 5 the span is 4294967291, and at f =
  // 1 the sum 4294967301 comes back to 5 when cut to 32 bits.
  const std::uint32_t span = b - a;
  const double blended = static_cast<double>(a) + static_cast<double>(f) * static_cast<double>(span);
  // Converting a double outside the 64-bit range is undefined, so such results keep the first
  // colour. The negated test also catches not-a-number.
  if (!(blended >= 0) || blended >= 18446744073709551616.0) return a;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(blended));
}

// The frame a key names, or none.
std::optional<std::size_t> frame_of(const MeshMorph& morph, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= morph.frames().size()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

math::Vector3<float> centre_of(const MeshMorph& morph, std::size_t frame) {
  return frame < morph.centres().size() ? morph.centres()[frame] : math::Vector3<float>();
}

}  // namespace

void add_static_mesh(const Mesh& mesh, std::vector<Lark::TriVertex>& out) {
  ProfileScope scope("a3d::Animation::render.create_static_mesh_chunks");
  const auto& vertices = mesh.vertices();
  add_triangles(mesh.indices(), vertices.size(), out,
                [&](std::int16_t i) { return from_mesh(vertices[static_cast<std::size_t>(i)]); });
}

std::optional<MorphBracket> morph_bracket(const MeshMorph& morph) {
  const auto keys = morph.frame_track().bracket(morph.morph_time());
  if (keys.first == nullptr) return std::nullopt;
  const std::optional<std::size_t> first = frame_of(morph, keys.first->value);
  if (!first) return std::nullopt;
  MorphBracket bracket;
  bracket.first = *first;
  // At or past the last key there is nothing to blend towards, so f stays 0 and the first frame is
  // used alone.
  if (keys.second == nullptr) return bracket;
  const std::optional<std::size_t> second = frame_of(morph, keys.second->value);
  // Equal sizes let add_morph_mesh check indices against the first frame only and still read the
  // second within bounds.
  if (!second || morph.frames()[*second].size() != morph.frames()[*first].size()) return std::nullopt;
  bracket.second = second;
  // Keys at 2 and 4 with a morph time of 2.5 give 0.25.
  bracket.f = (morph.morph_time() - keys.first->time) / (keys.second->time - keys.first->time);
  return bracket;
}

void add_morph_mesh(const MeshMorph& morph, const MorphBracket& bracket, std::vector<Lark::TriVertex>& out) {
  ProfileScope scope("a3d::Animation::render.create_morph_mesh_chunks");
  const std::vector<Vertex>& first = morph.frames()[bracket.first];
  if (!bracket.second) {
    add_triangles(morph.indices(), first.size(), out,
                  [&](std::int16_t i) { return from_mesh(first[static_cast<std::size_t>(i)]); });
    return;
  }
  const std::vector<Vertex>& second = morph.frames()[*bracket.second];
  const float f = bracket.f;
  add_triangles(morph.indices(), first.size(), out, [&](std::int16_t i) {
    const Vertex& a = first[static_cast<std::size_t>(i)];
    const Vertex& b = second[static_cast<std::size_t>(i)];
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

math::Vector3<float> morph_centre(const MeshMorph& morph, const MorphBracket& bracket) {
  const math::Vector3<float> a = centre_of(morph, bracket.first);
  if (!bracket.second) return a;
  const math::Vector3<float> b = centre_of(morph, *bracket.second);
  return math::lerp(a, b, bracket.f);
}

math::Matrix4 sprite_turn(const math::Matrix4& base) {
  math::Matrix33 quarter;
  math::rotation_matrix3(math::Vector3<float>(1, 0, 0), std::numbers::pi_v<float> / 2, quarter);
  math::Matrix4 turned;
  turned.pre_rotate(quarter, base);
  return turned;
}

}  // namespace nurax::lark::a3d
