// Byte helpers and golden fixtures of the object-stream tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "foundation/stream/stream.h"
#include "stream_test_classes.h"
#include "testkit/temp_dir.h"

namespace nurax::test {

// The little-endian bytes of a u32.
inline std::string le32(std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  return std::string(bytes, 4);
}

// The bytes of a golden fixture under tests/foundation/fixtures/.
inline std::string fixture(const std::string& name) {
  std::ifstream in(source_dir() / "tests/foundation/fixtures" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const std::string stream_header = std::string("nurax::io::Stream") + le32(2);

// An output stream over memory.
struct MemoryOut {
  std::stringbuf buffer{std::ios::out | std::ios::binary};
  io::OStream out{&buffer};
  std::string bytes() const { return buffer.str(); }
};

// An input stream over bytes.
struct MemoryIn {
  explicit MemoryIn(const std::string& bytes) : buffer(bytes, std::ios::in | std::ios::binary) {}
  std::stringbuf buffer;
  io::IStream in{&buffer};
};

// How many test objects are alive: reading must leave only what its targets hold.
inline std::size_t live_objects() { return Counted::live().size(); }

}  // namespace nurax::test
