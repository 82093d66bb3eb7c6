/*
 * Checks text substitution through a key-to-value map and the map's stored form. Replacement goes
 * key by key in sorted order, which decides whether an inserted value is itself replaced. The
 * stored form is a count followed by length-prefixed keys and values in that same order.
 */
#include "foundation/stream/str_map.h"

#include <gtest/gtest.h>

#include <string>

#include "stream_test_support.h"

namespace nurax {
namespace {

using test::le32;

struct SubstituteCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> entries;
  std::string text;
  std::string expected;
};
void PrintTo(const SubstituteCase& c, std::ostream* out) { *out << c.name; }

class StrMapSubstitute : public ::testing::TestWithParam<SubstituteCase> {};

TEST_P(StrMapSubstitute, ReplacesEveryOccurrenceOnce) {
  StrMap map;
  for (const auto& [key, value] : GetParam().entries) map.set(key, value);
  std::string text = GetParam().text;
  map.substitute(text);
  EXPECT_EQ(text, GetParam().expected);
}

// With %a% giving %b% and %b% giving B, the pass for %a% leaves %b%, which the later pass turns
// into B. Text inserted for a key is not searched again for that key, or the first case would not
// end.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrMapSubstitute,
    ::testing::Values(SubstituteCase{"value_holds_key", {{"%name%", "<%name%>"}}, "%name%!", "<%name%>!"},
                      SubstituteCase{"two_occurrences", {{"%name%", "Ann"}}, "%name% and %name%", "Ann and Ann"},
                      SubstituteCase{"later_keys_see_values", {{"%a%", "%b%"}, {"%b%", "B"}}, "%a%", "B"},
                      SubstituteCase{"empty_key_is_ignored", {{"", "x"}}, "abc", "abc"},
                      SubstituteCase{"overwritten_value", {{"%k%", "1"}, {"%k%", "2"}}, "%k%", "2"}),
    [](const auto& param) { return param.param.name; });

TEST(WStrMap, NumbersAsADefaultWideStreamWritesThem) {
  WStrMap map;
  map.set_number(L"%time%", 90.0 / 60);
  // Default stream formatting keeps six significant digits.
  map.set_number(L"%third%", 1.0L / 3);
  map.set(L"%name%", std::wstring(L"Ольга"));
  std::wstring text = L"%name%: %time% %third%";
  map.substitute(text);
  EXPECT_EQ(text, L"Ольга: 1.5 0.333333");
}

TEST(StrMap, StoredFormRoundTrips) {
  StrMap map;
  map.set("b", "2");
  map.set("a", std::string("1"));
  map.set("%state%", "x");
  test::MemoryOut m;
  map.save(m.out);
  // The percent sign sorts before letters, so the key set last is stored first.
  EXPECT_EQ(m.bytes(), le32(3) + le32(7) + "%state%" + le32(1) + "x" + le32(1) + "a" + le32(1) + "1" + le32(1) + "b" +
                           le32(1) + "2");

  StrMap read;
  // Loading replaces the contents, so this entry must be gone.
  read.set("old", "entry");
  test::MemoryIn r(m.bytes());
  read.load(r.in);
  EXPECT_EQ(read.entries(), map.entries());
  EXPECT_EQ(r.in.state(), 0);
}

TEST(StrMap, TruncatedFormKeepsWhatWasRead) {
  // The second value claims 5 bytes but 1 arrives, so its pair is dropped.
  test::MemoryIn r(le32(2) + le32(1) + "a" + le32(1) + "1" + le32(1) + "b" + le32(5) + "2");
  StrMap map;
  map.load(r.in);
  EXPECT_EQ(map.entries(), (StrMap::Map{{"a", "1"}}));
  EXPECT_EQ(r.in.state() & io::fail_bit, io::fail_bit);

  test::MemoryIn empty("");
  // Even a load that finds no count clears the map.
  map.load(empty.in);
  EXPECT_TRUE(map.entries().empty());
}

}  // namespace
}  // namespace nurax
