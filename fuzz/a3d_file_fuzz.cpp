// The ".a3d" reader over arbitrary bytes (after the stream header, as the
// loader reads it). Counts are bounded by the bytes, so memory stays in
// proportion to the input under -rss_limit_mb.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "a3d/a3d_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
  nurax::io::IStream in(&buffer);
  in.read_header();
  nurax::lark::a3d::Animation animation;
  nurax::lark::a3d::read_animation(in, animation);
  animation.set_time(0.5f);
  return 0;
}
