// Controllers of a map's texture matrix: offset, scale and rotation about
// the texture's centre, each channel from a blended track
// (TextureTransformationController) or a stepped one, or fixed.
#pragma once

#include "a3d/controllers/controller.h"
#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"
#include "foundation/math/matrix4.h"

namespace nurax::lark::a3d {

// What both kinds share; Track is the kind of the five tracks.
template <class Track>
class BasicTextureTransformationController : public g::Controller {
 public:
  // The Controller body, the five track bodies (offset u, offset v, scale
  // u, scale v, angle), then the five fixed values.
  void save(io::OStream& out) const override;
  // The range then follows the tracks.
  void load(io::IStream& in) override;

  // The target map's texture matrix; nothing when the target is not a map.
  void apply(float time) override;

  // The texture matrix of a local time: shifted, then rotated and scaled
  // about the centre (0.5, 0.5), for (u, v, 1, 1) as a row vector.
  math::Matrix4 compute(float time) const;

  // The span of the tracks' stored times (blended: of the tracks with keys;
  // stepped: of all five); 100000 and 0 when none takes part.
  void update_range();

  Track& offset_u_keys() { return offset_u_keys_; }
  Track& offset_v_keys() { return offset_v_keys_; }
  Track& scale_u_keys() { return scale_u_keys_; }
  Track& scale_v_keys() { return scale_v_keys_; }
  Track& angle_keys() { return angle_keys_; }
  // The values of channels whose track has no keys.
  void set_values(float offset_u, float offset_v, float scale_u, float scale_v, float angle) {
    offset_u_ = offset_u;
    offset_v_ = offset_v;
    scale_u_ = scale_u;
    scale_v_ = scale_v;
    angle_ = angle;
  }
  float range_begin() const { return range_begin_; }
  float range_end() const { return range_end_; }
  const math::Matrix4& texture_matrix() const { return texture_matrix_; }

 private:
  Track offset_u_keys_;
  Track offset_v_keys_;
  Track scale_u_keys_;
  Track scale_v_keys_;
  Track angle_keys_;
  float offset_u_ = 0;
  float offset_v_ = 0;
  float scale_u_ = 1;
  float scale_v_ = 1;
  float angle_ = 0;
  float range_begin_ = 0;
  float range_end_ = 1;
  math::Matrix4 texture_matrix_ = math::Matrix4::identity();
};

using LinearFloatTrack = g::LinearInterpolator<g::LinearKey<float>>;
using DiscreteFloatTrack = g::DiscreteInterpolator<g::DiscreteKey<float>>;

extern template class BasicTextureTransformationController<LinearFloatTrack>;
extern template class BasicTextureTransformationController<DiscreteFloatTrack>;

class TextureTransformationController : public BasicTextureTransformationController<LinearFloatTrack> {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::TextureTransformationController";
};

class DiscreteTextureTransformationController : public BasicTextureTransformationController<DiscreteFloatTrack> {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::DiscreteTextureTransformationController";
};

}  // namespace nurax::lark::a3d
