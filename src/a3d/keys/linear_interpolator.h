// Blended key tracks: between two keys the value is blended (slerp for
// rotations), outside them it is the nearest key's.
#pragma once

#include <cstdint>
#include <string>

#include "a3d/keys/key_track.h"
#include "a3d/keys/keys.h"
#include "a3d/rgba_f.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

namespace nurax::g {

template <class Key>
class LinearInterpolator final : public KeyTrack<Key> {
 public:
  using typename KeyTrack<Key>::value_type;

  // The value at `time`: the first key's before it, the last key's at and
  // after it, the blend of the keys around it between; the value type's zero
  // on a track without keys.
  value_type value_at(float time) const {
    const auto& keys = this->keys();
    if (keys.empty()) return value_type{};
    const std::size_t after = this->first_after(time);
    if (after == 0) return keys.front().value;
    if (after == keys.size()) return keys.back().value;
    const Key& a = keys[after - 1];
    const Key& b = keys[after];
    return blend(a.value, b.value, (time - a.time) / (b.time - a.time));
  }

  // u32 0xFFFFFF01, first and last times, the keys.
  void save(io::OStream& out) const override;
  // Also reads bodies written without a version word, whose keys add to the
  // keys held.
  void load(io::IStream& in) override;
};

extern template class LinearInterpolator<LinearKey<math::Quaternion<float>>>;
extern template class LinearInterpolator<LinearKey<math::Vector3<float>>>;
extern template class LinearInterpolator<LinearKey<lark::a3d::RgbaF>>;
extern template class LinearInterpolator<LinearKey<float>>;
extern template class LinearInterpolator<LinearFloatKey>;
extern template class LinearInterpolator<LinearKey<std::int32_t>>;

}  // namespace nurax::g

// The names stored tracks are created by.
namespace nurax::io {

template <>
struct StreamName<g::LinearInterpolator<g::LinearKey<math::Quaternion<float>>>> {
  static constexpr const char* value =
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<class nurax::math::Quaternion<float> > >";
};
template <>
struct StreamName<g::LinearInterpolator<g::LinearKey<math::Vector3<float>>>> {
  static constexpr const char* value =
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<class nurax::math::Vector3<float> > >";
};
template <>
struct StreamName<g::LinearInterpolator<g::LinearKey<lark::a3d::RgbaF>>> {
  static constexpr const char* value =
      "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<struct nurax::lark::a3d::RgbaF> >";
};
template <>
struct StreamName<g::LinearInterpolator<g::LinearKey<float>>> {
  static constexpr const char* value = "class nurax::g::LinearInterpolator<struct nurax::g::LinearKey<float> >";
};
template <>
struct StreamName<g::LinearInterpolator<g::LinearFloatKey>> {
  static constexpr const char* value = "class nurax::g::LinearInterpolator<struct nurax::g::LinearFloatKey>";
};

}  // namespace nurax::io
