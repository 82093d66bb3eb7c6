/*
 * Checks conversion between UTF-8 and wide text, and case changes. Malformed input is treated
 * differently by direction: widening keeps stray bytes as characters, narrowing gives up the whole
 * text.
 */
#include "framework/app/string_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace Lark {
namespace {

TEST(StringConversion, Utf8TextRoundTrips) {
  const std::string narrow =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x98\x80";
  const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC \U0001F600";
  EXPECT_EQ(StringToWString(narrow), wide);
  EXPECT_EQ(WStringToString(wide), narrow);
  EXPECT_EQ(WStringToString(StringToWString(narrow)), narrow);
}

TEST(StringConversion, BytesThatAreNoUtf8WidenToTheirOwnValue) {
  // E2 82 opens a three-byte sequence that the z breaks off.
  EXPECT_EQ(StringToWString("a\xFF\xE2\x82z"), L"a\u00FF\u00E2\u0082z");
}

TEST(StringConversion, WideTextWithANonCodePointNarrowsToEmpty) {
  // 0xD800 is a surrogate, no character of its own; the valid ab before it is dropped too.
  EXPECT_EQ(WStringToString(std::wstring(L"ab") + static_cast<wchar_t>(0xD800)), "");
  EXPECT_EQ(WStringToString(std::wstring(1, static_cast<wchar_t>(0x110000))), "");
  EXPECT_EQ(WStringToString(L""), "");
}

TEST(StringConversion, CaseChangesLeaveOtherCharactersAlone) {
  EXPECT_EQ(Upper(L"abc-XyZ 9"), L"ABC-XYZ 9");
  EXPECT_EQ(Lower("ABC-xYz \xC3\x80"), "abc-xyz \xC3\x80");  // the UTF-8 bytes stay whole
}

}  // namespace
}  // namespace Lark
