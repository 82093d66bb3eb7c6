// What tracks do with the values of their keys: blend two of them, and
// write and read them in stream bodies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "a3d/rgba_f.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/saturate.h"
#include "foundation/math/vector3.h"
#include "foundation/stream/stream.h"

namespace nurax::g {

// a + (b − a) × f, component by component, in this form.
inline float blend(float a, float b, float f) { return a + (b - a) * f; }

inline math::Vector3<float> blend(const math::Vector3<float>& a, const math::Vector3<float>& b, float f) {
  return {blend(a.x, b.x, f), blend(a.y, b.y, f), blend(a.z, b.z, f)};
}

inline lark::a3d::RgbaF blend(const lark::a3d::RgbaF& a, const lark::a3d::RgbaF& b, float f) {
  return {blend(a.r, b.r, f), blend(a.g, b.g, f), blend(a.b, b.b, f), blend(a.a, b.a, f)};
}

inline math::Quaternion<float> blend(const math::Quaternion<float>& a, const math::Quaternion<float>& b, float f) {
  return math::slerp(a, b, f);
}

// Computed in double and truncated: stored frame numbers may lie anywhere in
// the range, where the difference of two would overflow.
inline std::int32_t blend(std::int32_t a, std::int32_t b, float f) {
  return math::saturated_int32(static_cast<double>(a) + (static_cast<double>(b) - a) * f);
}

// Numbers and vectors are stored as their little-endian bytes, strings as a
// u32 length and the bytes.
template <class T>
void write_key_value(io::OStream& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
  out.write_value(value);
}
inline void write_key_value(io::OStream& out, const std::string& value) { out.write_block(value); }

template <class T>
void read_key_value(io::IStream& in, T& value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
  in.read_value(value);
}
inline void read_key_value(io::IStream& in, std::string& value) { in.read_string(value); }

// The fewest bytes a stored value takes.
template <class T>
inline constexpr std::size_t stored_value_size = sizeof(T);
template <>
inline constexpr std::size_t stored_value_size<std::string> = 4;

}  // namespace nurax::g
