#include "config/xml_attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/xml_parser.h"
#include "foundation/text.h"

namespace Lark {
namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// The start tag "<t name="value" ...>", in UTF-8, read by the parser into
// the item.
void ReadTag(XMLParser& parser, XMLElement& item, const Pairs& given) {
  std::wstring tag = L"<t";
  for (const auto& [name, value] : given) tag += L" " + name + L"=\"" + value + L"\"";
  tag += L">";
  ASSERT_TRUE(parser.OpenBytes("in.xml", "\xEF\xBB\xBF" + nurax::to_narrow(tag)));
  ASSERT_TRUE(parser.NextElement(&item));
  ASSERT_EQ(item.mType, XMLElement::TYPE_START);
}

// Reads as the std::map of the same pairs: each name once with its last
// value, in ascending order; the attribute order lists every pair given
// and points at the entry of its name.
void ExpectReadLikeAMap(const XMLElement& item, const Pairs& given) {
  std::map<std::wstring, std::wstring> expected;
  for (const auto& [name, value] : given) expected[name] = value;
  const XMLAttributes& attributes = item.mAttributes;
  EXPECT_EQ(attributes.size(), expected.size());
  EXPECT_EQ(attributes.empty(), expected.empty());
  EXPECT_TRUE(std::equal(attributes.begin(), attributes.end(), expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
  for (const auto& [name, value] : expected) {
    const auto found = attributes.find(name);
    ASSERT_NE(found, attributes.end()) << nurax::to_narrow(name);
    EXPECT_EQ(found->second, value);
    // Names just before and after, and prefixes of names, are not there.
    for (const std::wstring& other : {name + L"0", name.substr(0, name.size() - 1), name + L"~"}) {
      EXPECT_EQ(attributes.contains(other), expected.count(other) == 1) << nurax::to_narrow(other);
    }
  }
  ASSERT_EQ(item.mAttributeOrder.size(), given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(item.mAttributeOrder[i], &*attributes.find(given[i].first)) << i;
  }
}

TEST(XMLAttributes, ReadLikeAMapOfTheLastValueOfEachName) {
  Pairs many;
  // More names than a tag usually has, sharing their first characters,
  // some given again far apart and side by side.
  for (int i = 39; i >= 0; --i) many.emplace_back(L"name" + std::to_wstring(i % 23), std::to_wstring(i));
  many.emplace_back(L"name7", L"again");
  many.emplace_back(L"name7", L"last");
  const std::vector<Pairs> cases = {
      {},
      {{L"only", L"1"}},
      {{L"y", L"1"}, {L"x", L"2"}, {L"w", L"3"}},
      {{L"abc", L"1"}, {L"ab", L"2"}, {L"abcd", L"3"}, {L"abd", L"4"}, {L"a", L"5"}, {L"abc", L"6"}},
      {{L"id", L""}, {L"id", L"2"}, {L"x", L"3"}, {L"id", L"4"}},
      {{L"\u00e9t\u00e9", L"1"}, {L"\u20ac", L"2"}, {L"e", L"3"}},
      many,
  };
  XMLParser parser;
  // One item for every tag, as the readers reuse theirs.
  XMLElement item;
  for (const Pairs& given : cases) {
    SCOPED_TRACE(given.size());
    ReadTag(parser, item, given);
    ExpectReadLikeAMap(item, given);
  }
}

TEST(XMLAttributes, CopiesHaveTheirOwnEntriesAndMovesLeaveNone) {
  const Pairs given = {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}};
  XMLParser parser;
  XMLElement item;
  ReadTag(parser, item, given);

  XMLElement copy = item;
  ReadTag(parser, item, {{L"z", L"9"}});
  ExpectReadLikeAMap(copy, given);

  XMLAttributes moved = std::move(copy.mAttributes);
  EXPECT_TRUE(copy.mAttributes.empty());
  EXPECT_EQ(copy.mAttributes.begin(), copy.mAttributes.end());
  EXPECT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved.find(L"b")->second, L"3");

  XMLAttributes assigned;
  assigned = moved;
  moved = XMLAttributes();
  EXPECT_TRUE(moved.empty());
  ASSERT_EQ(assigned.size(), 2u);
  EXPECT_EQ(assigned.begin()->first, L"a");
  EXPECT_EQ(assigned.find(L"b")->second, L"3");
}

}  // namespace
}  // namespace Lark
