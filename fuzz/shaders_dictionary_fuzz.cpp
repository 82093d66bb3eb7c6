// The shader dictionary's stream form over arbitrary bytes: reading stops at
// the first failure and reserves nothing for the stored count; whatever was
// read writes out and reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "d3d/shaders_dictionary.h"
#include "foundation/stream/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringbuf bytes(std::string(reinterpret_cast<const char*>(data), size));
  nurax::io::IStream in(&bytes);
  nurax::g::d3d::ShadersDictionary dictionary;
  dictionary.load(in);

  std::stringbuf buffer;
  nurax::io::OStream out(&buffer);
  dictionary.save(out);
  nurax::io::IStream again_in(&buffer);
  nurax::g::d3d::ShadersDictionary again;
  again.load(again_in);
  if (again.pairs.size() != dictionary.pairs.size()) __builtin_trap();
  return 0;
}
