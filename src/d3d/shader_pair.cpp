/*
 * Writes a pair's stream record as a single version byte and reads that byte back, leaving the two
 * shader pointers as they were.
 */
#include "d3d/shader_pair.h"

#include <cstdint>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"

namespace nurax::g::d3d {

namespace {

constexpr std::uint8_t pair_version = 0;

}  // namespace

void ShaderPair::save(io::OStream& out) const { out.write_value(pair_version); }

void ShaderPair::load(io::IStream& in) {
  std::uint8_t stored_version = 0;
  in.read_value(stored_version);
}

NURAX_REGISTER_FACTORY(ShaderPair);

}  // namespace nurax::g::d3d
