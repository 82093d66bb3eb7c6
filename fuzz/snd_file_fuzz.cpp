// The ".snd" reader over arbitrary bytes (after the stream header); counts
// end with the data, so memory stays in proportion to the input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "a3d/snd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
  nurax::io::IStream in(&buffer);
  in.read_header();
  nurax::lark::a3d::Animation animation;
  nurax::lark::a3d::read_sounds(in, animation);
  return 0;
}
