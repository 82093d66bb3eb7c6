// The layout of a pak archive ("main.pak"): a header, a directory of
// records closed by an end byte, then the entries' data back to back. Every
// byte of the file is stored XOR-ed with one scramble byte.
#pragma once

#include <cstdint>

namespace Lark {

inline constexpr std::uint32_t pak_magic = 0xBAC04AC0;
inline constexpr std::uint32_t pak_version = 0;
// Part of the file format, shared by the reader and the packing tool; it
// keeps casual eyes off the data and protects nothing.
inline constexpr std::uint8_t pak_scramble_byte = 0xF7;
// A flags byte with this bit set ends the directory.
inline constexpr std::uint8_t pak_end_of_directory = 0x80;
// A name's length is stored in one byte.
inline constexpr std::uint32_t pak_max_name_length = 255;

// A Windows FILETIME: 100-nanosecond ticks since 1601-01-01 (UTC).
struct PakFileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;

  static PakFileTime FromUnixNanoseconds(std::int64_t ns);
};

// Attribute bits of search results.
inline constexpr std::uint32_t pak_attribute_directory = 0x10;
inline constexpr std::uint32_t pak_attribute_normal = 0x80;

}  // namespace Lark
