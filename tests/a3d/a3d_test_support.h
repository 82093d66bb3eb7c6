// Byte builders, memory streams and matrix comparisons for the animation
// tests.
#pragma once

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/math/matrix4.h"
#include "foundation/math/matrix_test_support.h"
#include "foundation/stream/stream.h"

namespace nurax::a3d_test {

// Little-endian bytes of values, for building bodies by hand.
class Bytes {
 public:
  template <class T>
  Bytes& operator<<(const T& value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    text_.append(raw, sizeof(T));
    return *this;
  }
  Bytes& operator<<(const std::string& raw) {
    text_ += raw;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// An output stream over memory.
struct MemoryOut {
  std::stringbuf buffer{std::ios::out | std::ios::binary};
  io::OStream out{&buffer};
  std::string bytes() const { return buffer.str(); }
};

// An input stream over bytes.
struct MemoryIn {
  explicit MemoryIn(const std::string& bytes) : buffer(bytes, std::ios::in | std::ios::binary) {}
  bool consumed_all() { return in.tell() == static_cast<io::Position>(buffer.str().size()); }
  std::stringbuf buffer;
  io::IStream in{&buffer};
};

template <class T>
std::string save_body(const T& object) {
  MemoryOut memory;
  object.save(memory.out);
  EXPECT_TRUE(memory.out.good());
  return memory.bytes();
}

// Loads the bytes; expects a good stream that read every byte.
template <class T>
void load_body(T& object, const std::string& bytes) {
  MemoryIn memory(bytes);
  object.load(memory.in);
  EXPECT_TRUE(memory.in.good()) << "state " << memory.in.state();
  EXPECT_TRUE(memory.consumed_all());
}

using math::test::matrices_near;
using math::test::translation;

}  // namespace nurax::a3d_test
