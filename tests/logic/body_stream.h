// Saving and loading object bodies through memory streams.
#pragma once

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/stream/stream.h"

namespace nurax::ob::logic::test {

template <class T>
std::string save_body(const T& object) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  object.save(out);
  EXPECT_TRUE(out.good());
  return buffer.str();
}

// Loads object from bytes; answers the stream's state afterwards and
// whether every byte was consumed.
template <class T>
int load_body(T& object, const std::string& bytes, bool* consumed_all = nullptr) {
  std::stringbuf buffer(bytes);
  io::IStream in(&buffer);
  object.load(in);
  if (consumed_all) *consumed_all = in.tell() == static_cast<io::Position>(bytes.size());
  return in.state();
}

// Loading bytes and saving again gives the same bytes.
template <class T>
void expect_round_trip(const std::string& bytes) {
  T copy;
  bool consumed_all = false;
  EXPECT_EQ(load_body(copy, bytes, &consumed_all), 0);
  EXPECT_TRUE(consumed_all);
  EXPECT_EQ(save_body(copy), bytes);
}

}  // namespace nurax::ob::logic::test
