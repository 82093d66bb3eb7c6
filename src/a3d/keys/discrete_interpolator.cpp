/*
 * Stores and loads stepped tracks as a version byte, the first and last times and then the keys,
 * and instantiates the template for its key types. save and load must keep the same order, since
 * nothing in the body marks where a part begins.
 */
#include "a3d/keys/discrete_interpolator.h"

#include "foundation/stream/factory.h"

namespace nurax::g {

namespace {

constexpr std::uint8_t version = 0;

}  // namespace

template <class Key>
void DiscreteInterpolator<Key>::save(io::OStream& out) const {
  io::write_byte(out, version);
  this->write_times(out);
  this->write_keys(out);
}

template <class Key>
void DiscreteInterpolator<Key>::load(io::IStream& in) {
  std::uint8_t stored_version = 0;
  io::read_byte(in, stored_version);
  this->read_times(in);
  // read_keys adds to the keys held and lets a held key win at equal times, so without clearing,
  // an old key at 1.0 would displace the loaded one.
  this->clear_keys();
  this->read_keys(in);
}

template class DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>;
template class DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>;
template class DiscreteInterpolator<DiscreteFloatKey>;
template class DiscreteInterpolator<DiscreteKey<float>>;
template class DiscreteInterpolator<DiscreteKey<std::int32_t>>;
template class DiscreteInterpolator<DiscreteKey<std::string>>;

NURAX_REGISTER_FACTORY(DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>);
NURAX_REGISTER_FACTORY(DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>);
NURAX_REGISTER_FACTORY(DiscreteInterpolator<DiscreteFloatKey>);
NURAX_REGISTER_FACTORY(DiscreteInterpolator<DiscreteKey<std::string>>);

}  // namespace nurax::g
