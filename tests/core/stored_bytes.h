// Bodies written to and read from memory, and small stored values by hand.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/stream/stream.h"

namespace nurax::ob::core::test {

inline std::string le32(std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  return std::string(bytes, 4);
}

// A text as stored: u32 length, then the bytes.
inline std::string block(const std::string& text) { return le32(static_cast<std::uint32_t>(text.size())) + text; }

// What write puts into a memory stream.
template <class Write>
std::string written(Write&& write) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  write(out);
  EXPECT_TRUE(out.good());
  return buffer.str();
}

// An input stream over bytes that tells whether all of them were read.
class BytesIn {
 public:
  explicit BytesIn(const std::string& bytes) : size_(bytes.size()), buffer_(bytes, std::ios::in | std::ios::binary) {}
  io::IStream& in() { return in_; }
  bool consumed_all() { return in_.tell() == static_cast<io::Position>(size_); }

 private:
  std::size_t size_;
  std::stringbuf buffer_;
  io::IStream in_{&buffer_};
};

}  // namespace nurax::ob::core::test
