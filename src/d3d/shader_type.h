// The description of a shader pair: fifteen 32-bit fields whose meaning the
// shader-building code carries; a key of the shader dictionary.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/stream/io_object.h"

namespace nurax::g::d3d {

class ShaderType : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::g::d3d::ShaderType";

  // Version byte 0, the five integers, then the ten words.
  void save(io::OStream& out) const override;
  // Any version byte is accepted; a short read fails the stream.
  void load(io::IStream& in) override;

  // Field by field as unsigned numbers; the first difference decides.
  friend bool operator<(const ShaderType& a, const ShaderType& b);
  friend bool operator==(const ShaderType& a, const ShaderType& b);

  std::array<std::int32_t, 5> values{};
  std::array<std::uint32_t, 8> words{};
  std::array<std::uint32_t, 2> extra_words{};
};

}  // namespace nurax::g::d3d
