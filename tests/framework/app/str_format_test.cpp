/*
 * Checks printf-style formatting into std::string and std::wstring at the lengths where its
 * handling changes. Results on both sides of the first buffer's size must come out whole, very
 * long ones are cut at max_formatted_length, and arguments that cannot be converted give an empty
 * string rather than a partial one.
 */
#include "framework/app/str_format.h"

#include <gtest/gtest.h>

#include <string>

namespace Lark {
namespace {

TEST(StrFormat, FormatsAcrossTheFirstBufferSize) {
  EXPECT_EQ(StrFormat("platform_lightning%d", 3), "platform_lightning3");
  EXPECT_EQ(StrFormat("%s|%5.2f|%x", "a", 1.5, 255u), "a| 1.50|ff");
  EXPECT_EQ(StrFormat("%s", ""), "");
  // 160 characters fit the first buffer; 161 and more are formatted again.
  for (int length : {159, 160, 161, 320, 321, 5000}) {
    const std::string text = std::string(static_cast<std::size_t>(length) - 1, 'x') + "y";
    EXPECT_EQ(StrFormat("%s", text.c_str()), text) << length;
    // The width comes from the argument, so 161 gives 160 zeros and then the 7.
    EXPECT_EQ(StrFormat("%0*d", length, 7), std::string(static_cast<std::size_t>(length) - 1, '0') + "7");
  }
}

TEST(StrFormat, WideFormatsAcrossTheFirstBufferSize) {
  EXPECT_EQ(WStrFormat(L"%d:%ls", 12, L"\u20AC"), L"12:\u20AC");
  for (int length : {160, 161, 5000}) {
    const std::wstring text = std::wstring(static_cast<std::size_t>(length) - 1, L'x') + L"y";
    EXPECT_EQ(WStrFormat(L"%ls", text.c_str()), text) << length;
  }
}

TEST(StrFormat, LongestResultsAreCutAtTheCap) {
  // With the leading a this comes to 2,000,001 characters, so a result of exactly
  // max_formatted_length has lost its end.
  const std::string huge(2'000'000, 'h');
  const std::string narrow = StrFormat("a%s", huge.c_str());
  ASSERT_EQ(narrow.size(), static_cast<std::size_t>(max_formatted_length));
  EXPECT_EQ(narrow.substr(0, 3), "ahh");
  const std::wstring wide_huge(2'000'000, L'h');
  const std::wstring wide = WStrFormat(L"a%ls", wide_huge.c_str());
  ASSERT_EQ(wide.size(), static_cast<std::size_t>(max_formatted_length));
  EXPECT_EQ(wide.substr(0, 3), L"ahh");
}

TEST(StrFormat, UnconvertibleArgumentsGiveEmptyText) {
  // The test runs in the C locale, where neither conversion can take these.
  EXPECT_EQ(WStrFormat(L"a%s", "\xFF"), L"");
  EXPECT_EQ(StrFormat("a%ls", L"\u20AC"), "");
}

}  // namespace
}  // namespace Lark
