/*
 * Turns a track of positions and sizes into ready texture frames, working out size, offset,
 * texture name and corner coordinates per position key. The vertex box, the old matrix and scale,
 * and the map's controllers are read first, the frames are built from them, and the map and the
 * transformation are changed last. That order matters, since frame names come from the map's old
 * frames and the switcher's old keys, which the final steps replace. Afterwards key i of the
 * switcher picks frame i.
 */
#include "a3d/sprite_conversion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/texture_animation.h"
#include "a3d/controllers/texture_animation_controller.h"
#include "a3d/controllers/texture_transformation_controller.h"
#include "foundation/math/saturate.h"

namespace nurax::lark::a3d {

namespace {

// x and y of the row vector (u, v, 1, 1) × m.
void texture_corner(const math::Matrix4& m, float u, float v, float& out_u, float& out_v) {
  // With z and w both 1, an offset stored in row 2 or in row 3 of the matrix shifts the corner
  // alike.
  const float row[4] = {u, v, 1, 1};
  out_u = 0;
  out_v = 0;
  for (int i = 0; i < 4; ++i) {
    out_u += row[i] * m.m[i][0];
    out_v += row[i] * m.m[i][1];
  }
}

// -value without overflow.
std::int32_t negated(std::int32_t value) {
  // The lowest int32, -2147483648, has no positive counterpart, and a saturated conversion can
  // yield it, so it becomes 2147483647.
  return value == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -value;
}

}  // namespace

void convert_sprite_track(Object& object, const g::DiscreteTransformationController& sprite_track) {
  const std::vector<Vertex>& vertices = object.mesh().vertices();
  if (vertices.empty()) return;
  float min_x = std::numeric_limits<float>::max();
  float min_y = std::numeric_limits<float>::max();
  // The start for a maximum is lowest(): min() of a float is the smallest positive normal value
  // and would hide a box lying wholly below zero.
  float max_x = std::numeric_limits<float>::lowest();
  float max_y = std::numeric_limits<float>::lowest();
  for (const Vertex& v : vertices) {
    min_x = std::min(min_x, v.x);
    min_y = std::min(min_y, v.y);
    max_x = std::max(max_x, v.x);
    max_y = std::max(max_y, v.y);
  }
  const float box_w = max_x - min_x;
  const float box_h = max_y - min_y;
  object.set_render_mode(Object::render_sprite);

  Map& map = object.material().map();
  boost::shared_ptr<TextureAnimationController> tac;
  boost::shared_ptr<TextureSwitcher> switcher;
  boost::shared_ptr<DiscreteTextureTransformationController> dttc;
  for (const auto& controller : map.controllers()) {
    if (!tac) {
      // The first texture animation controller decides: if its animation is no switcher, later
      // controllers are not tried for one.
      tac = boost::dynamic_pointer_cast<TextureAnimationController>(controller);
      if (tac) switcher = boost::dynamic_pointer_cast<TextureSwitcher>(tac->animation());
    }
    if (!dttc) dttc = boost::dynamic_pointer_cast<DiscreteTextureTransformationController>(controller);
    if (tac && switcher && dttc) break;
  }

  g::TransformationController& transformation = object.transformation();
  const math::Vector3<float> scale = transformation.scale();
  const float origin_x = transformation.matrix().m[3][0] - min_x;
  const float origin_y = transformation.matrix().m[3][1] - min_y;
  // A zero vertical scale gives 0, which brings offset_y down to 0 as well.
  const float sign = scale.y > 0 ? 1.0f : (scale.y < 0 ? -1.0f : 0.0f);

  // Stands in for a missing key list, so a track without positions yields no frames and empties
  // the map's list.
  static const std::vector<g::DiscreteKey<math::Vector3<float>>> no_keys;
  const auto& positions = sprite_track.position_keys() ? sprite_track.position_keys()->keys() : no_keys;
  const auto& sizes = sprite_track.scale_keys() ? sprite_track.scale_keys()->keys() : no_keys;
  const std::vector<TextureFrame>& old_frames = map.texture_frames();
  std::vector<TextureFrame> frames;
  frames.reserve(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const float t = positions[i].time;
    const float px = positions[i].value.x;
    const float py = positions[i].value.y;
    // A scale track shorter than the positions leaves the size as it is.
    const float kx = i < sizes.size() ? sizes[i].value.x : 1.0f;
    const float ky = i < sizes.size() ? sizes[i].value.y : 1.0f;
    TextureFrame frame;
    frame.width = math::saturated_int32(kx * box_w + 0.5f);
    frame.height = math::saturated_int32(ky * box_h + 0.5f);
    // Half the width is an integer division. With origin_x 32, width 64 and px -10 the sum is
    // 10.5, truncated to 10 and stored as -10.
    frame.offset_x = negated(math::saturated_int32(origin_x - static_cast<float>(frame.width / 2) - px + 0.5f));
    frame.offset_y = math::saturated_int32((origin_y - static_cast<float>(frame.height / 2) - py) * sign + 0.5f);
    frame.name = map.texture_name();
    if (tac) {
      const std::int32_t k = switcher ? switcher->frame_index(t) : 0;
      // A frame the map lacks falls back to the map's own texture.
      if (k >= 0 && static_cast<std::size_t>(k) < old_frames.size())
        frame.name = old_frames[static_cast<std::size_t>(k)].name;
    }
    // Without such a controller the identity gives the whole texture, (0, 0) to (1, 1).
    const math::Matrix4 texture = dttc ? dttc->compute(t) : math::Matrix4::identity();
    texture_corner(texture, 0, 0, frame.u0, frame.v0);
    texture_corner(texture, 1, 1, frame.u1, frame.v1);
    frames.push_back(std::move(frame));
  }

  transformation.set_scale({scale.x, scale.y, std::fabs(scale.y)});
  if (!tac) {
    tac = boost::shared_ptr<TextureAnimationController>(new TextureAnimationController());
    map.add_controller(tac);
  }
  // A controller without a switcher gets one: the keys below need it.
  if (!switcher) {
    switcher = boost::shared_ptr<TextureSwitcher>(new TextureSwitcher());
    tac->set_animation(switcher);
  }
  tac->set_begin(sprite_track.begin());
  tac->set_end(sprite_track.end());
  tac->set_wrap_mode(sprite_track.wrap_mode());
  switcher->clear_keys();
  for (std::size_t i = 0; i < positions.size(); ++i) switcher->add_key(positions[i].time, static_cast<std::int32_t>(i));
  switcher->set_frame_count(static_cast<std::int32_t>(frames.size()));
  map.texture_frames() = std::move(frames);
  // Its transformation is already held in the frames' corner coordinates, so it leaves the map.
  if (dttc) map.remove_controller(dttc.get());
  // The squares of the two components sum to 1, which makes a unit quaternion for a quarter turn.
  const float half = std::sqrt(0.5f);
  transformation.set_rotation({half, 0, 0, half});
}

}  // namespace nurax::lark::a3d
