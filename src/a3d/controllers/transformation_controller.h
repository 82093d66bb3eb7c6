// Controllers that build an object's or a camera's matrix from a position,
// a rotation and a scale, each fixed or taken from a key track: blended
// tracks (TransformationController) or stepped ones.
#pragma once

#include <utility>

#include "a3d/controllers/controller.h"
#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"
#include "foundation/stream/ref_ptr.h"

namespace nurax::g {

// What both kinds share. Copies share the tracks.
template <class Vector3Track, class QuaternionTrack>
class BasicTransformationController : public Controller {
 public:
  // Fixed values, used while the matching track is unset.
  void set_position(const math::Vector3<float>& position) { position_ = position; }
  void set_rotation(const math::Quaternion<float>& rotation) { rotation_ = rotation; }
  void set_scale(const math::Vector3<float>& scale) { scale_ = scale; }
  const math::Vector3<float>& position() const { return position_; }
  const math::Quaternion<float>& rotation() const { return rotation_; }
  const math::Vector3<float>& scale() const { return scale_; }

  const RefPtr<Vector3Track>& position_keys() const { return position_keys_; }
  const RefPtr<QuaternionTrack>& rotation_keys() const { return rotation_keys_; }
  const RefPtr<Vector3Track>& scale_keys() const { return scale_keys_; }
  void set_position_keys(RefPtr<Vector3Track> track) { position_keys_ = std::move(track); }
  void set_rotation_keys(RefPtr<QuaternionTrack> track) { rotation_keys_ = std::move(track); }
  void set_scale_keys(RefPtr<Vector3Track> track) { scale_keys_ = std::move(track); }

  // The base matrix, kept with its inverse.
  void set_matrix(const math::Matrix4& matrix) {
    matrix_ = matrix;
    math::inverse(matrix_, inverse_matrix_);
  }
  const math::Matrix4& matrix() const { return matrix_; }
  const math::Matrix4& inverse_matrix() const { return inverse_matrix_; }
  // The matrix of the last applied time.
  const math::Matrix4& transformation() const { return transformation_; }

  // begin and end become the span of the tracks' stored first and last
  // times; without tracks 100000 and 0.
  void update_range();
  float range_begin() const { return range_begin_; }
  float range_end() const { return range_end_; }

 protected:
  BasicTransformationController();

  // inverse_matrix × S × R(conjugate of q) × T(p) for local time `time`,
  // the rotation from a track normalised.
  void compose(math::Matrix4& out, float time) const;

  void write_tracks(io::OStream& out) const;
  void read_tracks(io::IStream& in);
  // The fixed values and the base matrix.
  void write_values(io::OStream& out) const;
  // The same, then the inverse and the range.
  void read_values(io::IStream& in);

  math::Matrix4 transformation_;

 private:
  RefPtr<Vector3Track> position_keys_;
  RefPtr<QuaternionTrack> rotation_keys_;
  RefPtr<Vector3Track> scale_keys_;
  math::Vector3<float> position_;
  math::Quaternion<float> rotation_{0, 0, 0, 1};
  math::Vector3<float> scale_{1, 1, 1};
  float range_begin_ = 0;
  float range_end_ = 1;
  math::Matrix4 matrix_;
  math::Matrix4 inverse_matrix_;
};

using LinearVector3Track = LinearInterpolator<LinearKey<math::Vector3<float>>>;
using LinearQuaternionTrack = LinearInterpolator<LinearKey<math::Quaternion<float>>>;
using DiscreteVector3Track = DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>;
using DiscreteQuaternionTrack = DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>;

extern template class BasicTransformationController<LinearVector3Track, LinearQuaternionTrack>;
extern template class BasicTransformationController<DiscreteVector3Track, DiscreteQuaternionTrack>;

class TransformationController : public BasicTransformationController<LinearVector3Track, LinearQuaternionTrack> {
 public:
  // The Controller body, u32 0xFFFFFF02, the three tracks as shared
  // references, position, rotation, scale, the base matrix.
  void save(io::OStream& out) const override;
  // Older bodies carry no version word, or (0xFFFFFF01) three stepped
  // tracks after the blended ones, which are read and dropped. The stored
  // range gives way to the tracks' span.
  void load(io::IStream& in) override;

  // transformation = the matrix of the local time of the clock.
  void apply(float time) override;
  // The matrix of local time `time`, without the base matrix, which the
  // owners apply themselves. current_time stays.
  void compute(math::Matrix4& out, float time) const { compose(out, time); }
};

class DiscreteTransformationController
    : public BasicTransformationController<DiscreteVector3Track, DiscreteQuaternionTrack> {
 public:
  // The Controller body, u32 0, the three tracks, the values, the base matrix.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  void apply(float time) override;
  // The matrix of local time `time`, conjugated by the base matrix.
  void compute(math::Matrix4& out, float time) const {
    compose(out, time);
    out *= matrix();
  }
};

}  // namespace nurax::g
