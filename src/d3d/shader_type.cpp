/*
 * Streams a shader description as its bare fields and compares two descriptions through one
 * flattened copy, so ordering and equality agree when it serves as a map key.
 */
#include "d3d/shader_type.h"

#include <algorithm>
#include <tuple>

#include "foundation/stream/stream.h"

namespace nurax::g::d3d {

namespace {

constexpr std::uint8_t type_version = 0;

// The fifteen fields in stored order, as unsigned numbers.
std::array<std::uint32_t, 15> fields(const ShaderType& type) {
  std::array<std::uint32_t, 15> all{};
  // The cast makes a negative value sort after the non-negative ones: -1 compares as 4294967295.
  auto out = std::transform(type.values.begin(), type.values.end(), all.begin(),
                            [](std::int32_t value) { return static_cast<std::uint32_t>(value); });
  // Continues where transform stopped, so words fill elements 5 to 12 and extra_words 13 and 14.
  out = std::copy(type.words.begin(), type.words.end(), out);
  std::copy(type.extra_words.begin(), type.extra_words.end(), out);
  return all;
}

}  // namespace

void ShaderType::save(io::OStream& out) const {
  out.write_value(type_version);
  for (const std::int32_t value : values) out.write_int32(value);
  for (const std::uint32_t word : words) out.write_int32(word);
  for (const std::uint32_t word : extra_words) out.write_int32(word);
}

void ShaderType::load(io::IStream& in) {
  std::uint8_t stored_version = 0;
  in.read_value(stored_version);
  // No field is tagged in the stream, so this order must match save().
  for (std::int32_t& value : values) in.read_int32(value);
  for (std::uint32_t& word : words) in.read_int32(word);
  for (std::uint32_t& word : extra_words) in.read_int32(word);
}

bool operator<(const ShaderType& a, const ShaderType& b) { return fields(a) < fields(b); }

bool operator==(const ShaderType& a, const ShaderType& b) { return fields(a) == fields(b); }

}  // namespace nurax::g::d3d
