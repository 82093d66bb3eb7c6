/*
 * Checks how numbers are read from a text into a caller's array, with one character between them,
 * and how a number is written padded to five characters. The readers return how many numbers they
 * stored.
 */
#include "config/number_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace nurax::lark {
namespace {

TEST(ParseInts, AnyOneCharacterSeparatesNumbers) {
  struct Case {
    const char* text;
    unsigned count;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"1;2;3", 3, {1, 2, 3}},
      {"1, 2, 3", 3, {1, 2, 3}},
      {"10; 20", 3, {10, 20}},
      {"10x20", 3, {10, 20}},
      {" -4 ,+5", 3, {-4, 5}},
      {"1,,2", 3, {1}},
      // The blank is skipped and the 2 is taken as the separator.
      {"1 2 3", 3, {1, 3}},
      {"10 20", 3, {10, 0}},
      {"1;2;3;4", 2, {1, 2}},
      {"", 3, {}},
      {"x1", 3, {}},
      {"99999999999;1", 3, {}},
  };
  // The second comma of "1,,2" cannot start a number, so reading stops after the 1.
  for (const Case& c : cases) {
    int out[4] = {};
    const unsigned n = parse_ints(c.text, out, c.count);
    EXPECT_EQ(std::vector<int>(out, out + n), c.numbers) << c.text;
  }
}

TEST(ParseFloats, SameSeparatorsForFloats) {
  float out[3] = {};
  ASSERT_EQ(parse_floats("1.5; -2e1,3", out, 3), 3u);
  EXPECT_FLOAT_EQ(out[0], 1.5f);
  EXPECT_FLOAT_EQ(out[1], -20.0f);
  EXPECT_FLOAT_EQ(out[2], 3.0f);
}

TEST(FormatNumber5, PadsToFiveCharactersSignIncluded) {
  EXPECT_EQ(format_number5(42), "00042");
  EXPECT_EQ(format_number5(7), "00007");
  EXPECT_EQ(format_number5(123456), "123456");
  // The zeros go in front of the sign.
  EXPECT_EQ(format_number5(-5), "000-5");
}

}  // namespace
}  // namespace nurax::lark
