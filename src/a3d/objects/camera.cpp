/*
 * Stores a camera in a stream and derives its matrices from its placement. load reads the fields
 * in the order save writes them, so the two have to change together. The setters change only
 * stored values; the matrices follow at the next update.
 */
#include "a3d/objects/camera.h"

#include "a3d/objects/camera_matrices.h"
#include "foundation/stream/stream.h"

namespace nurax::lark::a3d {

namespace {

// Version 1 added the orthographic flag.
constexpr std::uint8_t version_current = 1;
constexpr float secondary_fov_share = 0.67f;

math::Vector3<float> minus(const math::Vector3<float>& a, const math::Vector3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

void Camera::save(io::OStream& out) const {
  io::write_byte(out, version_current);
  save_controllers(out);
  transformation_.save(out);
  out.write_value(viewport_.left).write_value(viewport_.top).write_value(viewport_.right).write_value(viewport_.bottom);
  out.write_value(fov_).write_value(secondary_fov_).write_value(near_).write_value(far_);
  io::write_byte(out, static_cast<std::uint8_t>(orthographic_ ? 1 : 0));
}

void Camera::load(io::IStream& in) {
  std::int8_t version = 0;
  io::read_byte(in, version);
  load_controllers(in);
  transformation_.load(in);
  in.read_value(viewport_.left).read_value(viewport_.top).read_value(viewport_.right).read_value(viewport_.bottom);
  // Both angles come from the stream, so a loaded secondary angle need not be 0.67 of the first.
  in.read_value(fov_).read_value(secondary_fov_).read_value(near_).read_value(far_);
  if (version > 0) {
    std::uint8_t flag = 0;
    // The flag keeps its earlier value when the byte cannot be read.
    if (io::read_byte(in, flag).good()) orthographic_ = flag != 0;
  }
}

void Camera::set_fov(float fov) {
  fov_ = fov;
  secondary_fov_ = fov * secondary_fov_share;
}

void Camera::update(float time) {
  ControlledObj::update(time);
  math::Matrix4 placement;
  transformation_.compute(placement, time);
  // The placement carries the camera's origin, a point one step along −y and a point one step
  // along +z into the world. Subtracting the eye turns the last point into a direction; look_at
  // does the same for the target.
  const math::Vector3<float> eye = math::transform_point(math::Vector3<float>(0, 0, 0), placement);
  const math::Vector3<float> target = math::transform_point(math::Vector3<float>(0, -1, 0), placement);
  const math::Vector3<float> up = minus(math::transform_point(math::Vector3<float>(0, 0, 1), placement), eye);
  view_ = math::look_at(eye, target, up);
  const float w = viewport_.right - viewport_.left;
  const float h = viewport_.bottom - viewport_.top;
  // The orthographic volume is as large as the viewport: 800 pixels across show 800 units.
  projection_ = orthographic_ ? math::orthographic(near_, far_, w, h) : math::perspective_fov(near_, far_, fov_, w / h);
  // Row vectors apply the factors from left to right: view, projection, then viewport.
  camera_matrix_ = math::Matrix4::identity() * view_ * projection_ *
                   math::viewport_matrix(viewport_.left, viewport_.top, w, h, 0, 1);
}

}  // namespace nurax::lark::a3d
