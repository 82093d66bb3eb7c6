/*
 * Builds chunks whose vertices stay in the object's own space, each with the matrices that place
 * it and a depth to sort by. get_render_chunks_ut stores the time and view in the animation before
 * it builds, since chunk_depth reads the view back from there. The chunks hold plain pointers to
 * objects, materials and texture matrices, so they may be used only while those exist.
 */
#include "a3d/render/render_chunks_ut.h"

#include <optional>

#include "a3d/render/chunk_geometry.h"
#include "a3d/render/render_chunks.h"
#include "foundation/profile/profile.h"

namespace nurax::lark::a3d {

namespace {

using ChunkUT = Animation::RenderChunkUT;

// The drawing context transforms them: rhw plays no part, and the second
// map reads the first map's coordinates through its own matrix.
void finish_vertices(std::vector<Lark::TriVertex>& vertices) {
  for (Lark::TriVertex& vertex : vertices) {
    vertex.rhw = 1;
    vertex.u2 = vertex.u;
    vertex.v2 = vertex.v;
  }
}

void create_render_chunk_ut(Animation& animation, const Object& object, float time, RenderChunksUT& chunks) {
  const Material& material = object.material();
  if (!material.map().image() || !(material.alpha() > 0) || !(object.visibility() > 0)) return;
  auto chunk = boost::shared_ptr<ChunkUT>(new ChunkUT);
  chunk->material = &material;
  chunk->alpha = object.visibility() * material.alpha();
  chunk->object = &object;
  chunk->world = object.transformation().transformation();
  chunk->texture0_matrix = &material.map().texture_matrix();
  chunk->texture1_matrix = &material.second_map().texture_matrix();
  const math::Vector3<float> origin;
  switch (object.render_mode()) {
    case Object::render_sprite:
      // The turned matrix is stored before the depth is taken, so the depth is measured through
      // the same matrix that draws the quad.
      chunk->world = sprite_turn(object.transformation().matrix()) * chunk->world;
      chunk->depth = chunk_depth(animation, object, origin, time, chunk->world);
      if (make_sprite_quad(object, chunk->vertices)) finish_vertices(chunk->vertices);
      break;
    case Object::render_static_mesh:
      // Leaves the chunk without vertices and with its starting depth of -1000000.
      if (object.mesh().indices().empty()) break;
      chunk->depth = chunk_depth(animation, object, object.mesh().centre(), time, chunk->world);
      add_static_mesh(object.mesh(), chunk->vertices);
      finish_vertices(chunk->vertices);
      break;
    case Object::render_morph_mesh: {
      const MeshMorph& morph = object.morph();
      if (morph.indices().empty()) break;
      const std::optional<MorphBracket> bracket = morph_bracket(morph);
      // A morph without usable frames has no centre to blend.
      const math::Vector3<float> point = bracket ? morph_centre(morph, *bracket) : origin;
      chunk->depth = chunk_depth(animation, object, point, time, chunk->world);
      // Without a bracket the chunk still gets a depth, measured from the object's origin, but no
      // triangles.
      if (bracket) add_morph_mesh(morph, *bracket, chunk->vertices);
      finish_vertices(chunk->vertices);
      break;
    }
    default:
      break;
  }
  // There is no test for lying behind the camera, and a chunk without vertices is added too, so
  // code that walks the list must accept empty ones.
  chunks.push_back(std::move(chunk));
}

}  // namespace

float chunk_depth(Animation& animation, const Object& object, const math::Vector3<float>& point, float time,
                  const math::Matrix4& world) {
  math::Vector3<float> reference = point;
  math::Matrix4 matrix = world;
  // A name the animation cannot resolve changes nothing: the given point and world matrix stay in
  // use.
  if (!object.transformation_name().empty()) {
    if (const std::optional<math::Matrix4> linked =
            animation.named_transformation_matrix(object.transformation_name(), time)) {
      // The point is reset together with the matrix, because it was given in the object's space
      // and not in the linked transformation's.
      reference = math::Vector3<float>();
      matrix = *linked;
    }
  }
  const math::Matrix4 view = animation.render_chunks_ut_view().value_or(math::Matrix4::identity());
  // A bias of 10 and a view-space z of 250 give 260; a larger bias moves the chunk towards the
  // back, so it is drawn earlier.
  return static_cast<float>(object.depth_bias()) + math::transform_point(reference, matrix * view).z;
}

RenderChunksUT& get_render_chunks_ut(Animation& animation, float time, const math::Matrix4& view) {
  ProfileScope scope("a3d::Animation::get_render_chunks_ut");
  RenderChunksUT& chunks = animation.render_chunks_ut();
  // Before the first build no view is stored, and an empty optional equals no matrix, so the
  // chunks are built whatever the time.
  if (time == animation.render_chunks_ut_time() && animation.render_chunks_ut_view() == view) return chunks;
  // Must come before the loop: with the old key still in place, every depth would be measured
  // through the previous view.
  animation.set_render_chunks_ut_key(time, view);
  animation.set_time(time);
  chunks.clear();
  for (const Animation::ObjectPtr& object : animation.objects()) {
    if (object) create_render_chunk_ut(animation, *object, time, chunks);
  }
  // The list can be changed through this reference, so a caller may sort it in place; a later call
  // with the same time and view returns it in the order it was left.
  return chunks;
}

}  // namespace nurax::lark::a3d
