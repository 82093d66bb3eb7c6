/*
 * Checks the conversions between wide text, UTF-8 and UTF-16, and the lower-casing helpers, by
 * comparing their results with literal strings. The counted and null-terminated conversions return
 * the length of the result, or -1 on failure, and on failure they leave the output string alone.
 * That is why outputs start as "old" where they must be replaced and as "kept" where they must
 * survive. The expected lengths rely on a 32-bit wchar_t, which holds a character above U+FFFF in
 * one element.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <string>

namespace nurax {
namespace {

// Texts with one, two, three and four UTF-8 bytes per character.
const std::wstring wide_sample = L"Ab\u00e9\u0416\u20ac\U0001F600z";
// The same text as wide_sample: 7 wide elements become 1+1+2+2+3+4+1 = 14 bytes. The final z is no
// hex digit, so it ends the \x80 escape before it.
const std::string narrow_sample = "Ab\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80z";

TEST(TextConversion, RoundTripsEveryEncodedLength) {
  std::string narrow = "old";
  // The returned count is in elements of the result, here 14 bytes for 7 wide characters. The old
  // content must be replaced, not appended to.
  ASSERT_EQ(to_narrow(wide_sample.c_str(), static_cast<int>(wide_sample.size()), narrow, ansi_code_page),
            static_cast<int>(narrow_sample.size()));
  EXPECT_EQ(narrow, narrow_sample);

  std::wstring wide = L"old";
  ASSERT_EQ(to_wide(narrow_sample.data(), static_cast<int>(narrow_sample.size()), wide),
            static_cast<int>(wide_sample.size()));
  EXPECT_EQ(wide, wide_sample);

  EXPECT_EQ(to_wide(narrow_sample), wide_sample);
  EXPECT_EQ(to_narrow(wide_sample), narrow_sample);
  // Embedded zeros belong to the text in the counted forms.
  EXPECT_EQ(to_narrow(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextConversion, NullTerminatedFormAndCodePages) {
  // All three code pages must give UTF-8. Without a count the terminator ends the text, and the
  // result is 2+1+2 = 5 bytes.
  for (unsigned code_page : {ansi_code_page, thread_code_page, utf8_code_page}) {
    std::string out;
    EXPECT_EQ(to_narrow(L"\u00e9t\u00e9", out, code_page), 5) << code_page;
    EXPECT_EQ(out, "\xC3\xA9t\xC3\xA9");
  }
  std::string out = "kept";
  EXPECT_EQ(to_narrow(L"x", out, 1251u), -1) << "no tables for other code pages";
  EXPECT_EQ(to_narrow(nullptr, out, ansi_code_page), -1);
  EXPECT_EQ(out, "kept");
}

TEST(TextConversion, EmptyTextIsAnEmptyResult) {
  std::string narrow = "old";
  // Empty input is a success: it returns 0 and clears the output, unlike a failure, which returns
  // -1 and keeps it.
  EXPECT_EQ(to_narrow(L"", 0, narrow, ansi_code_page), 0);
  EXPECT_EQ(narrow, "");
  std::wstring wide = L"old";
  EXPECT_EQ(to_wide("", 0, wide), 0);
  EXPECT_EQ(wide, L"");
  // A null pointer is accepted as long as the count is 0; with a count of 2 it is a failure.
  EXPECT_EQ(to_wide(nullptr, 0, wide), 0);
  EXPECT_EQ(to_wide(std::string()), L"");
  EXPECT_EQ(to_narrow(std::wstring()), "");
}

TEST(TextConversion, BadArgumentsFailAndLeaveTheOutput) {
  std::string narrow = "kept";
  std::wstring wide = L"kept";
  // A negative count is an error even for text that has a terminator; it does not mean "up to the
  // zero".
  EXPECT_EQ(to_narrow(L"abc", -1, narrow, ansi_code_page), -1);
  EXPECT_EQ(to_narrow(nullptr, 2, narrow, ansi_code_page), -1);
  EXPECT_EQ(to_wide("abc", -1, wide), -1);
  EXPECT_EQ(to_wide(nullptr, 2, wide), -1);
  EXPECT_EQ(narrow, "kept");
  EXPECT_EQ(wide, L"kept");
}

TEST(TextConversion, IllFormedUtf8BecomesReplacementCharacters) {
  const std::wstring bad = L"\ufffd";
  struct Case {
    std::string narrow;
    std::wstring wide;
  };
  // A sequence that is valid as far as it goes but is cut short gives one mark; bytes that cannot
  // start or continue a sequence give one mark each. So E2 82 before z is one mark, while in E0 80
  // AF the 80 may not follow E0, which leaves three bad bytes and three marks.
  const Case cases[] = {
      {"a\x80z", L"a" + bad + L"z"},                // stray continuation byte
      {"a\xC3", L"a" + bad},                        // cut at the end
      {"\xE2\x82z", bad + L"z"},                    // cut inside: one mark, z kept
      {"\xC0\xAF", bad + bad},                      // overlong '/'
      {"\xE0\x80\xAF", bad + bad + bad},            // overlong three-byte form
      {"\xED\xA0\x80", bad + bad + bad},            // encoded surrogate
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // above U+10FFFF
      {"\xFF\xFEx", bad + bad + L"x"},              // bytes never used
      {"\xF0\x9F\x98", bad},                        // cut four-byte form
  };
  for (const Case& c : cases) {
    std::wstring out;
    EXPECT_EQ(to_wide(c.narrow.data(), static_cast<int>(c.narrow.size()), out), static_cast<int>(c.wide.size()));
    EXPECT_EQ(out, c.wide) << ::testing::PrintToString(c.narrow);
  }
}

TEST(TextConversion, KeepingBytesWidensEachIllFormedByteToItsOwnValue) {
  struct Case {
    std::string narrow;
    std::wstring wide;
  };
  // Here a cut sequence gives one element per byte: E2 82 z becomes three elements, not a mark and
  // z. Well-formed text in the same call is still decoded as usual, as the first case shows.
  const Case cases[] = {
      {narrow_sample, wide_sample},
      {"a\x80z", L"a\u0080z"},                    // stray continuation byte
      {"\xE2\x82z", L"\u00E2\u0082z"},            // cut inside: each byte kept, z intact
      {"\xC0\xAF", L"\u00C0\u00AF"},              // overlong '/'
      {"\xED\xA0\x80", L"\u00ED\u00A0\u0080"},    // encoded surrogate
      {"x\xF0\x9F\x98", L"x\u00F0\u009F\u0098"},  // cut four-byte form at the end
  };
  for (const Case& c : cases) EXPECT_EQ(to_wide_keeping_bytes(c.narrow), c.wide) << ::testing::PrintToString(c.narrow);
}

TEST(TextConversion, WideValuesThatAreNoCodePointBecomeReplacementCharacters) {
  const std::wstring wide = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                             static_cast<wchar_t>(-1), L'b'};
  // A surrogate, a value just above U+10FFFF and -1 each become EF BF BD, the UTF-8 form of
  // U+FFFD. The literal is split because b is a hex digit and would be read as part of the \xBD
  // escape.
  EXPECT_EQ(to_narrow(wide),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

TEST(Utf16, SurrogatePairsBothWaysAndLoneSurrogates) {
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(to_utf16(L"A\U0001F600\u20ac"), u"A\xD83D\xDE00\x20AC");
  EXPECT_EQ(from_utf16(u"A\xD83D\xDE00\x20AC"), L"A\U0001F600\u20ac");
  EXPECT_EQ(from_utf16(u"\xD83D"
                       u"x"),
            L"\ufffdx");                          // high without low
  EXPECT_EQ(from_utf16(u"x\xDE00"), L"x\ufffd");  // low alone
  EXPECT_EQ(from_utf16(u"\xD83D"), L"\ufffd");    // high at the end
  EXPECT_EQ(to_utf16(std::wstring(1, static_cast<wchar_t>(0xDC00))), u"\xFFFD");
}

TEST(Utf16, LittleEndianBytes) {
  const std::string bytes = to_utf16le(L"A\U0001F600");
  // The units 0041, D83D and DE00 are stored low byte first. The length 6 is given because the
  // literal contains zeros.
  EXPECT_EQ(bytes, std::string("A\0\x3D\xD8\x00\xDE", 6));
  EXPECT_EQ(from_utf16le(bytes), L"A\U0001F600");
  // Three bytes make one unit and a leftover byte, which becomes a replacement character.
  EXPECT_EQ(from_utf16le(std::string("A\0B", 3)), L"A\ufffd");
  EXPECT_EQ(from_utf16le(""), L"");
}

TEST(LowerCase, ByteByByteThroughTheLocale) {
  const std::locale classic = std::locale::classic();
  std::string text = "MiXeD 123 \xC3\x89";
  to_lower(text, classic);
  EXPECT_EQ(text, "mixed 123 \xC3\x89") << "bytes outside ASCII are the locale's business";
  EXPECT_EQ(to_lower_copy("ABC", classic), "abc");

  // A locale whose ctype folds differently is obeyed.
  struct DottedI : std::ctype<char> {
    using std::ctype<char>::do_tolower;
    // Overrides the folding of a single character; the using line keeps the inherited range
    // overload visible, which this override would otherwise hide.
    char do_tolower(char c) const override { return c == 'I' ? '!' : std::ctype<char>::do_tolower(c); }
  };
  // The locale owns the facet and deletes it with the last locale that uses it.
  const std::locale dotted(classic, new DottedI);
  EXPECT_EQ(to_lower_copy("IJ", dotted), "!j");
}

TEST(LowerCase, RangeWritesOverTheStartOfTheOutput) {
  const std::locale classic = std::locale::classic();
  const std::string source = "ABC";
  std::string longer = "xxxxxx";
  // The output is overwritten from its start and grows if needed, but is never cut: three letters
  // over six leave the last three, and an empty range changes nothing.
  to_lower_range(source.data(), source.data() + source.size(), longer, classic);
  EXPECT_EQ(longer, "abcxxx");
  std::string shorter = "x";
  to_lower_range(source.data(), source.data() + source.size(), shorter, classic);
  EXPECT_EQ(shorter, "abc");
  std::string untouched = "keep";
  to_lower_range(source.data(), source.data(), untouched, classic);
  EXPECT_EQ(untouched, "keep");
}

}  // namespace
}  // namespace nurax
