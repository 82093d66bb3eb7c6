/*
 * Checks digit grouping, trimming and integer parsing, above all at the edges: negative numbers,
 * empty text, prefixes without digits and the limits of 32 bits.
 */
#include "framework/app/string_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace Lark {
namespace {

TEST(StringFunctions, FormatThousands) {
  struct Case {
    std::int32_t value;
    std::wstring text;
  };
  const Case cases[] = {
      {0, L"0"},
      {999, L"999"},
      {1000, L"1,000"},
      {12345, L"12,345"},
      {123456, L"123,456"},
      {1234567, L"1,234,567"},
      {INT32_MAX, L"2,147,483,647"},
      {-1, L""},
      {INT32_MIN, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(StringFunctions, Trim) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("ab"), "ab");
  EXPECT_EQ(Trim(" \n "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\xC3\xA9 "), "\xC3\xA9");  // UTF-8 bytes are no white space
}

TEST(StringFunctions, StringToInt) {
  struct Case {
    std::string text;
    bool ok;
    std::int32_t value;
  };
  // A sign or 0x with no digits after it succeeds with 0, while empty text fails. 0xFFFFFFFF fills
  // all 32 bits and so reads as -1.
  const Case cases[] = {
      {"0x1A", true, 26},
      {"0XfF", true, 255},
      {"-12", true, -12},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"0xFFFFFFFF", true, -1},  // colours are written this way
      {"-", true, 0},
      {"0x", true, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"-0x5", false, 0},  // hexadecimal is never negative
      {"-x5", false, 0},
      {"x5", false, 0},
      {"1x5", false, 0},
      {" 1", false, 0},
      {"1-", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a parse that fails must be seen to set it to 0 itself.
    std::int32_t out = 99;
    EXPECT_EQ(StringToInt(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
}

}  // namespace
}  // namespace Lark
