/*
 * Checks the text form of Stage and its stored form: a four-byte version, then two little-endian
 * four-byte numbers.
 */
#include "core/stage.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/stream/stream.h"

namespace nurax::ob::core {
namespace {

TEST(Stage, TextForm) {
  EXPECT_EQ(to_string(Stage()), "0-0");
  EXPECT_EQ(to_string(Stage(1, 2)), "1-2");
  EXPECT_EQ(to_string(Stage(3, 12)), "3-12");
  EXPECT_EQ(to_string(Stage(-1, 0)), "-1-0");
}

TEST(Stage, StoresTwelveBytesAndSkipsTheVersionOnReading) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  write_stage(out, Stage(1, 2));
  EXPECT_TRUE(out.good());
  // The explicit length keeps the zero bytes; without it the string would end at the first.
  EXPECT_EQ(buffer.str(), std::string("\0\0\0\0\1\0\0\0\2\0\0\0", 12));

  std::stringbuf stored(std::string("\7\0\0\0\1\0\0\0\2\0\0\0", 12));
  io::IStream in(&stored);
  Stage stage(5, 5);
  read_stage(in, stage);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(stage, Stage(1, 2));
}

TEST(Stage, AShortStreamFailsAndKeepsTheFieldsNotRead) {
  // Ten bytes hold the version, a whole 4 and half of the next number: 7 is replaced, 8 stays.
  std::stringbuf stored(std::string("\0\0\0\0\4\0\0\0\2\0", 10));
  io::IStream in(&stored);
  Stage stage(7, 8);
  read_stage(in, stage);
  EXPECT_FALSE(in.good());
  EXPECT_EQ(stage, Stage(4, 8));
}

}  // namespace
}  // namespace nurax::ob::core
