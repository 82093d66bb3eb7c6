/*
 * Composes a matrix from a position, a rotation and a scale at a local time, and stores the tracks
 * and values it comes from. The shared template does the composing, the range and the common parts
 * of the stream; the two concrete classes add their version words and their own compute. Applying
 * only fills transformation_ and never touches the target, so owners read the result from there.
 * After a track is replaced, update_range must be called before the local time can follow the new
 * span.
 */
#include "a3d/controllers/transformation_controller.h"

#include <algorithm>
#include <cstdint>

#include "a3d/stream_words.h"
#include "foundation/math/matrix33.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

namespace {

// Without a version word the body goes on with the tracks.
constexpr std::uint32_t controller_version_oldest = 0xFFFFFF00u;
// Stepped tracks followed the blended ones.
constexpr std::uint32_t version_with_stepped_tracks = 0xFFFFFF01u;
// The version words form an unbroken run from oldest to current, which load relies on when it
// tests a word by range.
constexpr std::uint32_t controller_version_current = 0xFFFFFF02u;
constexpr std::uint32_t discrete_version = 0;

// Where a range starts before any track has widened it.
constexpr float range_begin_without_tracks = 100000.0f;

}  // namespace

template <class Vector3Track, class QuaternionTrack>
BasicTransformationController<Vector3Track, QuaternionTrack>::BasicTransformationController() {
  // The identity is its own inverse, so the base matrix and its inverse agree before set_matrix or
  // a load replaces them.
  transformation_.set_identity();
  matrix_.set_identity();
  inverse_matrix_.set_identity();
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::update_range() {
  range_begin_ = range_begin_without_tracks;
  range_end_ = 0;
  const auto widen = [this](const auto& track) {
    // An unset track has no times to add. Tracks spanning 1 to 4 and 2 to 6 give a range of 1 to
    // 6; since the end starts at 0, it is never negative.
    if (!track) return;
    range_begin_ = std::min(range_begin_, track->first_time());
    range_end_ = std::max(range_end_, track->last_time());
  };
  widen(position_keys_);
  widen(rotation_keys_);
  widen(scale_keys_);
  set_begin(range_begin_);
  set_end(range_end_);
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::compose(math::Matrix4& out, float time) const {
  const math::Vector3<float> p = position_keys_ ? position_keys_->value_at(time) : position_;
  math::Quaternion<float> q = rotation_;
  if (rotation_keys_) {
    q = rotation_keys_->value_at(time);
    // Blending two rotations can leave a quaternion that is not of unit length, which would
    // distort the rotation matrix. A fixed rotation is used as it was set.
    q.normalize();
  }
  const math::Vector3<float> s = scale_keys_ ? scale_keys_->value_at(time) : scale_;
  out.set_identity();
  // The base matrix is undone first, so scale, rotation and translation act in the space before
  // it. With the default fixed values the result is just the inverse; the stepped kind then
  // multiplies by the base matrix and arrives at the identity.
  out *= inverse_matrix_;
  out.scale(math::Vector4(s.x, s.y, s.z, 1.0f));
  math::Matrix33 rotation;
  math::quaternion_matrix3(math::conjugate(q), rotation);
  out.rotate(rotation);
  out.translate(p);
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::write_tracks(io::OStream& out) const {
  io::write_ref(out, position_keys_);
  io::write_ref(out, rotation_keys_);
  io::write_ref(out, scale_keys_);
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::read_tracks(io::IStream& in) {
  io::read_ref(in, position_keys_);
  io::read_ref(in, rotation_keys_);
  io::read_ref(in, scale_keys_);
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::write_values(io::OStream& out) const {
  out.write_value(position_).write_value(rotation_).write_value(scale_).write_value(matrix_.m);
}

template <class Vector3Track, class QuaternionTrack>
void BasicTransformationController<Vector3Track, QuaternionTrack>::read_values(io::IStream& in) {
  in.read_value(position_).read_value(rotation_).read_value(scale_).read_value(matrix_.m);
  // The inverse is not stored, so it is rebuilt from the matrix just read. The range comes from
  // the tracks, so read_tracks has to run before this method.
  math::inverse(matrix_, inverse_matrix_);
  update_range();
}

template class BasicTransformationController<LinearVector3Track, LinearQuaternionTrack>;
template class BasicTransformationController<DiscreteVector3Track, DiscreteQuaternionTrack>;

// TransformationController ---------------------------------------------------

void TransformationController::save(io::OStream& out) const {
  Controller::save(out);
  out.write_int32(controller_version_current);
  write_tracks(out);
  write_values(out);
}

void TransformationController::load(io::IStream& in) {
  Controller::load(in);
  std::uint32_t version = 0;
  in.read_int32(version);
  // A word outside the run, such as 5, is not a version but the start of the first track
  // reference, so its four bytes are given back. After a failed read there is no word to return.
  if (in.good() && (version < controller_version_oldest || version > controller_version_current)) {
    step_back(in, sizeof version);
    version = controller_version_oldest;
  }
  read_tracks(in);
  // The stepped tracks lie between the blended ones and the fixed values, so they must be read for
  // the position to start at the right byte.
  if (version == version_with_stepped_tracks) {
    RefPtr<DiscreteVector3Track> stepped_position;
    RefPtr<DiscreteQuaternionTrack> stepped_rotation;
    RefPtr<DiscreteVector3Track> stepped_scale;
    io::read_ref(in, stepped_position);
    io::read_ref(in, stepped_rotation);
    io::read_ref(in, stepped_scale);
  }
  read_values(in);
}

void TransformationController::apply(float time) {
  // An inactive controller keeps the matrix of the last applied time.
  if (!active()) return;
  compute(transformation_, local_time(time));
}

// DiscreteTransformationController -------------------------------------------

void DiscreteTransformationController::save(io::OStream& out) const {
  Controller::save(out);
  out.write_int32(discrete_version);
  write_tracks(out);
  write_values(out);
}

void DiscreteTransformationController::load(io::IStream& in) {
  Controller::load(in);
  std::uint32_t version = 0;
  // The word is read only to get past it; the layout does not depend on its value.
  in.read_int32(version);
  read_tracks(in);
  read_values(in);
}

void DiscreteTransformationController::apply(float time) {
  if (!active()) return;
  // This compute is the class's own, so unlike the blended kind the stored matrix already includes
  // the base matrix, and an owner must not apply it again.
  compute(transformation_, local_time(time));
}

}  // namespace nurax::g
