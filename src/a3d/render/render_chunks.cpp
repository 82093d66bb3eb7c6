/*
 * Builds the screen-space chunks of an animation for one time and measures the box they cover.
 * get_render_chunks moves the animation to the time, has each object's geometry collected in its
 * own space and projected to pixels, then sorts the result. The list and its time are kept in the
 * animation, so a repeated call returns the same list and dimensions shares it. A reference to the
 * list shows new contents once another time is asked for.
 */
#include "a3d/render/render_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "a3d/render/chunk_geometry.h"
#include "foundation/log/log.h"
#include "foundation/profile/profile.h"
#include "framework/graphics/image.h"

namespace nurax::lark::a3d {

namespace {

using Chunk = Animation::RenderChunk;

// The first two values of (u, v, 1, 1) × m.
void texture_point(const math::Matrix4& m, float u, float v, float& out_u, float& out_v) {
  // Rows 2 and 3 both act as offsets, because the third and fourth inputs are 1. An identity
  // matrix returns u and v unchanged.
  out_u = u * m.m[0][0] + v * m.m[1][0] + m.m[2][0] + m.m[3][0];
  out_v = u * m.m[0][1] + v * m.m[1][1] + m.m[2][1] + m.m[3][1];
}

// The start of a frame's rectangle: its offset less half its size. Both come
// from the file, so the difference is formed in 64 bits; a start outside the
// fields' own 32-bit range is no place to draw at.
std::optional<float> frame_start(std::int32_t offset, std::int32_t size) {
  // The half is a whole number cut towards zero: offset 10 with size 5 starts at 8.
  const std::int64_t start = std::int64_t{offset} - size / 2;
  if (start < std::numeric_limits<std::int32_t>::min() || start > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(start);
}

// A name or a frame list is enough; whether an image is present is not asked.
bool uses_second_map(const Map& map) { return !map.texture_name().empty() || !map.texture_frames().empty(); }

}  // namespace

bool make_sprite_quad(const Object& object, std::vector<Lark::TriVertex>& out) {
  const Map& map = object.material().map();
  const std::int32_t index = map.texture_index();
  if (index < 0) return false;
  const auto at = static_cast<std::size_t>(index);
  // The index must fit both lists, which may differ in length, and the image must be there, as
  // both are dereferenced next.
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
  // The frame's size in the file only places its start; the extent comes from the texture span
  // times the image size. A span of 0.25 to 0.75 on an image 200 wide gives 100, so offset 0 and
  // width 100 run from -50 to 50. A frame with both sizes 0 shows the whole image centred on the
  // origin.
  if (frame.width != 0 || frame.height != 0) {
    const std::optional<float> left = frame_start(frame.offset_x, frame.width);
    const std::optional<float> top = frame_start(frame.offset_y, frame.height);
    if (!left || !top) {
      default_error_log.message() << "Sprite frame " << index << " starts out of range: offset (" << frame.offset_x
                                  << ", " << frame.offset_y << "), size " << frame.width << " x " << frame.height;
      return false;
    }
    x0 = *left;
    y0 = *top;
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
  // The starts are finite by now, so testing the ends is enough to catch bad texture coordinates
  // from the frame.
  if (!std::isfinite(x1) || !std::isfinite(y1)) {
    default_error_log.message() << "Sprite frame " << index << " has no finite size";
    return false;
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
  // y is negated because image rows run downwards while the quad's y runs upwards. The two
  // triangles share the diagonal from (x1, -y0) to (x0, -y1). Nothing is added before this point,
  // so every false return leaves the output as it was.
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
  // The negated comparisons also turn away an alpha or visibility that is not a number.
  if (!material.map().image() || !(material.alpha() > 0) || !(object.visibility() > 0)) return;
  auto chunk = boost::shared_ptr<Chunk>(new Chunk);
  chunk->material = &material;
  chunk->alpha = object.visibility() * material.alpha();

  math::Matrix4 m = object.transformation().transformation() * camera_chain;
  std::vector<Lark::TriVertex>& vertices = chunk->vertices;
  // A case that yields no vertices leaves the depth at -1000000: under a camera the chunk is then
  // dropped below, without one it is added empty.
  switch (object.render_mode()) {
    case Object::render_static_mesh:
      if (!object.mesh().indices().empty()) add_static_mesh(object.mesh(), vertices);
      break;
    case Object::render_morph_mesh:
      if (!object.morph().indices().empty()) {
        if (const std::optional<MorphBracket> bracket = morph_bracket(object.morph())) {
          add_morph_mesh(object.morph(), *bracket, vertices);
        }
      }
      break;
    case Object::render_sprite:
      // The turn stands in front of m, so it acts on the quad's vertices before the object's
      // transformation and the camera do.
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
    // A projected point (400, 300, 5, 2) gives rhw 0.5, x 199.5, y 149.5 and z 2.5.
    vertex.rhw = 1 / p.w;
    // Pixel centres lie half a pixel off the integer grid.
    vertex.x = p.x * vertex.rhw - 0.5f;
    vertex.y = p.y * vertex.rhw - 0.5f;
    vertex.z = p.z * vertex.rhw;
    // A z that is not a number fails this test and leaves the depth alone.
    if (vertex.z > chunk->depth) chunk->depth = vertex.z;
    // Copied first, because the first map's result overwrites vertex.u and vertex.v while the
    // second map still needs the stored values.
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

const RenderChunks& get_render_chunks(Animation& animation, float time) {
  ProfileScope scope("a3d::Animation::get_render_chunks");
  RenderChunks& chunks = animation.render_chunks();
  // Only the time is compared, so an object changed since the last build does not by itself cause
  // a new one.
  if (time == animation.render_chunks_time()) return chunks;
  // Comes before the camera chain and the objects are read, so that they are taken at the new
  // time.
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
      // The running value has to stay the first argument: std::min and std::max return it when the
      // comparison fails, so a coordinate that is not a number leaves the box untouched.
      box[0] = std::min(box[0], vertex.x);
      box[1] = std::min(box[1], vertex.y);
      box[2] = std::max(box[2], vertex.x);
      box[3] = std::max(box[3], vertex.y);
    }
  }
  return box;
}

}  // namespace nurax::lark::a3d
