// An animation camera: placed by a transformation, it looks along its own
// −y axis with +z up and projects onto its viewport.
#pragma once

#include <cstdint>

#include "a3d/controllers/controlled_obj.h"
#include "a3d/controllers/transformation_controller.h"
#include "foundation/math/matrix4.h"

namespace nurax::lark::a3d {

// The target rectangle in pixels.
struct CameraViewport {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

class Camera : public g::ControlledObj {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::Camera";

  // u8 version 1, the controller list, the transformation's body, the
  // viewport, fov, secondary fov, near, far, u8 orthographic.
  void save(io::OStream& out) const override;
  // Version 0 bodies carry no orthographic flag.
  void load(io::IStream& in) override;

  // Its controllers, then the view, projection and camera matrices of the
  // clock.
  void update(float time) override;

  // The secondary field of view follows as 0.67 of it.
  void set_fov(float fov);
  float fov() const { return fov_; }
  float secondary_fov() const { return secondary_fov_; }
  void set_clip(float near, float far) {
    near_ = near;
    far_ = far;
  }
  float near() const { return near_; }
  float far() const { return far_; }
  void set_orthographic(bool orthographic) { orthographic_ = orthographic; }
  bool orthographic() const { return orthographic_; }
  void set_viewport(const CameraViewport& viewport) { viewport_ = viewport; }
  const CameraViewport& viewport() const { return viewport_; }

  g::TransformationController& transformation() { return transformation_; }
  const g::TransformationController& transformation() const { return transformation_; }
  // Valid after the first update.
  const math::Matrix4& camera_matrix() const { return camera_matrix_; }
  const math::Matrix4& view() const { return view_; }
  const math::Matrix4& projection() const { return projection_; }

 private:
  g::TransformationController transformation_;
  math::Matrix4 camera_matrix_ = math::Matrix4::identity();
  math::Matrix4 view_ = math::Matrix4::identity();
  math::Matrix4 projection_ = math::Matrix4::identity();
  CameraViewport viewport_;
  float fov_ = 0;
  float secondary_fov_ = 0;
  float near_ = 0;
  float far_ = 0;
  bool orthographic_ = false;
};

}  // namespace nurax::lark::a3d
