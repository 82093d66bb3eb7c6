/*
 * Moves an input stream back by a byte count; a stream that already failed is left untouched.
 */
#include "a3d/stream_words.h"

namespace nurax::g {

void step_back(io::IStream& in, std::int64_t bytes) {
  if (!in.good()) return;
  if (in.seek_relative(-bytes) < 0) in.setstate(io::fail_bit);
}

}  // namespace nurax::g
