// The eight pixel types: their memory layout, their channels and the bits
// that are not part of the colour.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "g/pel_fmt_id.h"

namespace nurax::g {

static_assert(std::endian::native == std::endian::little,
              "pixel words are stored little-endian and read as native words");

// Where a channel sits in a pixel read as a 32-bit value; 0 bits: absent.
struct Channel {
  int shift = 0;
  int bits = 0;

  constexpr std::uint32_t max() const { return bits ? (1u << bits) - 1 : 0; }
  constexpr std::uint32_t mask() const { return max() << shift; }
};

// Each type states: its id, its bytes, its channels, `ignored_bits` (neither
// colour nor alpha: kept by in-place conversions) and `key_bits` (the bits a
// colour-key comparison looks at).
struct Rgb888 {
  static constexpr PelFmtId id = 1;
  static constexpr int bytes = 3;
  static constexpr Channel red{16, 8}, green{8, 8}, blue{0, 8}, alpha{};
  static constexpr std::uint32_t ignored_bits = 0;
  static constexpr std::uint32_t key_bits = 0x00FFFFFF;
  std::uint8_t value[3];  // blue, green, red
};

struct Rgbx8888 {
  static constexpr PelFmtId id = 2;
  static constexpr int bytes = 4;
  static constexpr Channel red{16, 8}, green{8, 8}, blue{0, 8}, alpha{};
  static constexpr std::uint32_t ignored_bits = 0xFF000000;
  static constexpr std::uint32_t key_bits = 0x00FFFFFF;
  std::uint32_t value;
};

struct Rgba8888 {
  static constexpr PelFmtId id = 3;
  static constexpr int bytes = 4;
  static constexpr Channel red{16, 8}, green{8, 8}, blue{0, 8}, alpha{24, 8};
  static constexpr std::uint32_t ignored_bits = 0;
  static constexpr std::uint32_t key_bits = 0xFFFFFFFF;
  std::uint32_t value;
};

struct Rgb565 {
  static constexpr PelFmtId id = 4;
  static constexpr int bytes = 2;
  static constexpr Channel red{11, 5}, green{5, 6}, blue{0, 5}, alpha{};
  static constexpr std::uint32_t ignored_bits = 0;
  static constexpr std::uint32_t key_bits = 0xFFFF;
  std::uint16_t value;
};

struct Rgbx5551 {
  static constexpr PelFmtId id = 5;
  static constexpr int bytes = 2;
  static constexpr Channel red{10, 5}, green{5, 5}, blue{0, 5}, alpha{};
  static constexpr std::uint32_t ignored_bits = 0x8000;
  static constexpr std::uint32_t key_bits = 0x7FFF;
  std::uint16_t value;
};

struct Rgba5551 {
  static constexpr PelFmtId id = 6;
  static constexpr int bytes = 2;
  static constexpr Channel red{10, 5}, green{5, 5}, blue{0, 5}, alpha{15, 1};
  static constexpr std::uint32_t ignored_bits = 0;
  static constexpr std::uint32_t key_bits = 0xFFFF;
  std::uint16_t value;
};

struct Rgbx4444 {
  static constexpr PelFmtId id = 7;
  static constexpr int bytes = 2;
  static constexpr Channel red{8, 4}, green{4, 4}, blue{0, 4}, alpha{};
  static constexpr std::uint32_t ignored_bits = 0xF000;
  static constexpr std::uint32_t key_bits = 0x0FFF;
  std::uint16_t value;
};

struct Rgba4444 {
  static constexpr PelFmtId id = 8;
  static constexpr int bytes = 2;
  static constexpr Channel red{8, 4}, green{4, 4}, blue{0, 4}, alpha{12, 4};
  static constexpr std::uint32_t ignored_bits = 0;
  static constexpr std::uint32_t key_bits = 0xFFFF;
  std::uint16_t value;
};

template <class T>
inline constexpr bool has_alpha = T::alpha.bits != 0;

// All bits a pixel of Bytes bytes holds, as a 32-bit value.
template <int Bytes>
inline constexpr std::uint32_t bytes_mask = Bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * Bytes)) - 1;

// Reads and writes a pixel of 1 to 4 bytes at any address (pixels of a
// locked surface need not be aligned).
template <int Bytes>
inline std::uint32_t load_bytes(const std::uint8_t* p) {
  if constexpr (Bytes == 1) {
    return p[0];
  } else if constexpr (Bytes == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (Bytes == 3) {
    return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  } else {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int Bytes>
inline void store_bytes(std::uint8_t* p, std::uint32_t value) {
  if constexpr (Bytes == 1) {
    p[0] = static_cast<std::uint8_t>(value);
  } else if constexpr (Bytes == 2) {
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(p, &v, 2);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
  } else {
    std::memcpy(p, &value, 4);
  }
}

template <class T>
inline std::uint32_t load_pixel(const std::uint8_t* p) {
  return load_bytes<T::bytes>(p);
}

template <class T>
inline void store_pixel(std::uint8_t* p, std::uint32_t value) {
  store_bytes<T::bytes>(p, value);
}

// Calls visit(std::type_identity<T>{}) with the pixel type T of the id and
// returns true; ids without a pixel type call nothing and return false.
template <class Visit>
bool visit_pixel_type(PelFmtId id, Visit&& visit) {
  switch (id) {
    case Rgb888::id:
      visit(std::type_identity<Rgb888>{});
      return true;
    case Rgbx8888::id:
      visit(std::type_identity<Rgbx8888>{});
      return true;
    case Rgba8888::id:
      visit(std::type_identity<Rgba8888>{});
      return true;
    case Rgb565::id:
      visit(std::type_identity<Rgb565>{});
      return true;
    case Rgbx5551::id:
      visit(std::type_identity<Rgbx5551>{});
      return true;
    case Rgba5551::id:
      visit(std::type_identity<Rgba5551>{});
      return true;
    case Rgbx4444::id:
      visit(std::type_identity<Rgbx4444>{});
      return true;
    case Rgba4444::id:
      visit(std::type_identity<Rgba4444>{});
      return true;
    default:
      return false;
  }
}

}  // namespace nurax::g
