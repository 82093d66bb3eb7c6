// Stepped key tracks: the value of the last key at or before a time, from
// that key's time on.
#pragma once

#include <cstdint>
#include <string>

#include "a3d/keys/key_track.h"
#include "a3d/keys/keys.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

namespace nurax::g {

template <class Key>
class DiscreteInterpolator final : public KeyTrack<Key> {
 public:
  using typename KeyTrack<Key>::value_type;

  // The value of the last key at or before `time`; before the first key the
  // first key's; the value type's zero on a track without keys. Strings come
  // back as copies.
  value_type value_at(float time) const {
    const auto& keys = this->keys();
    if (keys.empty()) return value_type{};
    const std::size_t after = this->first_after(time);
    return keys[after == 0 ? 0 : after - 1].value;
  }

  // u8 0, first and last times, the keys.
  void save(io::OStream& out) const override;
  // The leading byte is not interpreted; the keys held are replaced.
  void load(io::IStream& in) override;
};

extern template class DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>;
extern template class DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>;
extern template class DiscreteInterpolator<DiscreteFloatKey>;
extern template class DiscreteInterpolator<DiscreteKey<float>>;
extern template class DiscreteInterpolator<DiscreteKey<std::int32_t>>;
extern template class DiscreteInterpolator<DiscreteKey<std::string>>;

}  // namespace nurax::g

// The names stored tracks are created by.
namespace nurax::io {

template <>
struct StreamName<g::DiscreteInterpolator<g::DiscreteKey<math::Quaternion<float>>>> {
  static constexpr const char* value =
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class nurax::math::Quaternion<float> > >";
};
template <>
struct StreamName<g::DiscreteInterpolator<g::DiscreteKey<math::Vector3<float>>>> {
  static constexpr const char* value =
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class nurax::math::Vector3<float> > >";
};
template <>
struct StreamName<g::DiscreteInterpolator<g::DiscreteFloatKey>> {
  static constexpr const char* value = "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteFloatKey>";
};
template <>
struct StreamName<g::DiscreteInterpolator<g::DiscreteKey<std::string>>> {
  static constexpr const char* value =
      "class nurax::g::DiscreteInterpolator<struct nurax::g::DiscreteKey<class std::basic_string<char,struct "
      "std::char_traits<char>,class std::allocator<char> > > >";
};

}  // namespace nurax::io
