#include "d3d/shaders_dictionary.h"

#include <cstdint>

#include "foundation/stream/shared_io.h"

namespace nurax::g::d3d {

namespace {

constexpr std::uint8_t dictionary_version = 0;

}  // namespace

void ShadersDictionary::save(io::OStream& out) const {
  out.write_value(dictionary_version);
  out.write_int32(static_cast<std::uint32_t>(pairs.size()));
  for (const auto& [type, pair] : pairs) {
    type.save(out);
    io::write_shared(out, pair);
  }
}

void ShadersDictionary::load(io::IStream& in) {
  pairs.clear();
  std::uint8_t stored_version = 0;
  std::uint32_t count = 0;
  in.read_value(stored_version);
  in.read_int32(count);
  // The count comes from the stream: nothing is reserved for it, and reading
  // stops at the first failure.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    ShaderType type;
    type.load(in);
    boost::shared_ptr<ShaderPair> pair;
    io::read_shared(in, pair);
    if (in.good()) pairs[type] = pair;
  }
}

}  // namespace nurax::g::d3d
