/*
 * Writes and reads the length word of a counted sequence.
 */
#include "logic/counted_io.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint32_t long_count = 0xFFFFFFFEu;

}  // namespace

void write_count(io::OStream& out, std::size_t count) { out.write_int32(static_cast<std::uint32_t>(count)); }

bool read_count(io::IStream& in, std::uint32_t& count) {
  count = 0;
  if (!in.read_int32(count).good()) return false;
  // The escape word is overwritten by the word after it: 0xFFFFFFFE followed by 7 gives 7.
  if (count == long_count && !in.read_int32(count).good()) return false;
  return true;
}

}  // namespace nurax::ob::logic
