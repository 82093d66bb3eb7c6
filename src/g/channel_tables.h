// Width changes of a colour channel (1, 4, 5, 6 or 8 bits), rounding to nearest.
#pragma once

#include <array>
#include <cstdint>

namespace nurax::g {

namespace detail {

// Entry x is the integer nearest to x * (2^To - 1) / (2^From - 1); with odd
// maxima on both sides no entry falls on a half.
template <int From, int To>
constexpr std::array<std::uint8_t, (1u << From)> make_channel_table() {
  constexpr std::uint32_t from_max = (1u << From) - 1;
  constexpr std::uint32_t to_max = (1u << To) - 1;
  std::array<std::uint8_t, (1u << From)> table{};
  for (std::uint32_t x = 0; x <= from_max; ++x) {
    table[x] = static_cast<std::uint8_t>((2 * x * to_max + from_max) / (2 * from_max));
  }
  return table;
}

}  // namespace detail

// The sixteen tables, for the pairs of widths the pixel types meet. They
// are the rule; convert_channel computes the same entries.
template <int From, int To>
inline constexpr std::array<std::uint8_t, (1u << From)> channel_table = detail::make_channel_table<From, To>();

// Entry x of a table as (x * multiplier + offset) >> shift, in 16 bits: a
// loop of conversions then runs in vector lanes, where a lookup per channel
// would keep it to one pixel at a time.
struct ChannelFormula {
  std::uint32_t multiplier;
  std::uint32_t offset;
  int shift;
};

template <int From, int To>
inline constexpr ChannelFormula channel_formula = {};  // no such table

template <>
inline constexpr ChannelFormula channel_formula<1, 4> = {15, 0, 0};
template <>
inline constexpr ChannelFormula channel_formula<1, 8> = {255, 0, 0};
template <>
inline constexpr ChannelFormula channel_formula<4, 1> = {1, 0, 3};
template <>
inline constexpr ChannelFormula channel_formula<4, 5> = {17, 0, 3};
template <>
inline constexpr ChannelFormula channel_formula<4, 6> = {67, 9, 4};
template <>
inline constexpr ChannelFormula channel_formula<4, 8> = {17, 0, 0};
template <>
inline constexpr ChannelFormula channel_formula<5, 4> = {1, 0, 1};
template <>
inline constexpr ChannelFormula channel_formula<5, 6> = {33, 0, 4};
template <>
inline constexpr ChannelFormula channel_formula<5, 8> = {527, 23, 6};
template <>
inline constexpr ChannelFormula channel_formula<6, 4> = {61, 121, 8};
template <>
inline constexpr ChannelFormula channel_formula<6, 5> = {1, 0, 1};
template <>
inline constexpr ChannelFormula channel_formula<6, 8> = {259, 33, 6};
template <>
inline constexpr ChannelFormula channel_formula<8, 1> = {1, 0, 7};
template <>
inline constexpr ChannelFormula channel_formula<8, 4> = {15, 135, 8};
template <>
inline constexpr ChannelFormula channel_formula<8, 5> = {249, 1014, 11};
template <>
inline constexpr ChannelFormula channel_formula<8, 6> = {253, 505, 10};

namespace detail {

template <int From, int To>
constexpr bool formula_gives_table() {
  constexpr ChannelFormula f = channel_formula<From, To>;
  if (f.multiplier == 0) return false;
  for (std::uint32_t x = 0; x < (1u << From); ++x) {
    const std::uint32_t sum = x * f.multiplier + f.offset;
    if (sum > 0xFFFF || (sum >> f.shift) != channel_table<From, To>[x]) return false;
  }
  return true;
}

}  // namespace detail

// A channel value of From bits as a value of To bits; equal widths copy.
template <int From, int To>
constexpr std::uint32_t convert_channel(std::uint32_t value) {
  if constexpr (From == To) {
    return value;
  } else {
    static_assert(detail::formula_gives_table<From, To>(), "the formula must give every entry of the table");
    constexpr ChannelFormula f = channel_formula<From, To>;
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value * f.multiplier + f.offset)) >> f.shift;
  }
}

}  // namespace nurax::g
