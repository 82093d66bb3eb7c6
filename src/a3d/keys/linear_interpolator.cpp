/*
 * Stores and loads blended tracks, telling three kinds of body apart by their first word. The
 * current version replaces the keys held; the appending version and bodies without a version word
 * add to them.
 */
#include "a3d/keys/linear_interpolator.h"

#include "a3d/stream_words.h"
#include "foundation/stream/factory.h"

namespace nurax::g {

namespace {

// Bodies written without a version word add their keys to the keys held.
constexpr std::uint32_t interpolator_version_appending = 0xFFFFFF00u;
// Read as floats, both version words are NaN, so an ordinary first time cannot be mistaken for
// one. A first time of 1.0 reads as 0x3F800000 and is taken as a body without version word.
constexpr std::uint32_t interpolator_version_current = 0xFFFFFF01u;

}  // namespace

template <class Key>
void LinearInterpolator<Key>::save(io::OStream& out) const {
  out.write_int32(interpolator_version_current);
  this->write_times(out);
  this->write_keys(out);
}

template <class Key>
void LinearInterpolator<Key>::load(io::IStream& in) {
  std::uint32_t version = 0;
  in.read_int32(version);
  if (version != interpolator_version_appending && version != interpolator_version_current) {
    // The word was the first time of a body without version word.
    step_back(in, sizeof version);
    version = interpolator_version_appending;
  }
  // The times are overwritten in every case, even when the keys are added to those held.
  this->read_times(in);
  if (version == interpolator_version_current) this->clear_keys();
  this->read_keys(in);
}

template class LinearInterpolator<LinearKey<math::Quaternion<float>>>;
template class LinearInterpolator<LinearKey<math::Vector3<float>>>;
template class LinearInterpolator<LinearKey<lark::a3d::RgbaF>>;
template class LinearInterpolator<LinearKey<float>>;
template class LinearInterpolator<LinearFloatKey>;
template class LinearInterpolator<LinearKey<std::int32_t>>;

NURAX_REGISTER_FACTORY(LinearInterpolator<LinearKey<math::Quaternion<float>>>);
NURAX_REGISTER_FACTORY(LinearInterpolator<LinearKey<math::Vector3<float>>>);
NURAX_REGISTER_FACTORY(LinearInterpolator<LinearKey<lark::a3d::RgbaF>>);
NURAX_REGISTER_FACTORY(LinearInterpolator<LinearKey<float>>);
NURAX_REGISTER_FACTORY(LinearInterpolator<LinearFloatKey>);

}  // namespace nurax::g
