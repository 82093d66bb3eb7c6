#include "config/xml_value_map.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// Every key and value as "key=value ", in key order.
std::string Keys(const XmlValueMap& map) {
  std::string text;
  for (const auto& [key, value] : map.values()) text += key + "=" + value.text() + " ";
  return text;
}

class ValueMap : public ::testing::Test {
 protected:
  std::string Read(const std::string& xml) {
    dir.write("data.xml", xml);
    EXPECT_TRUE(map.load((dir / "data.xml").c_str()));
    return Keys(map);
  }

  test::TempDir dir;
  XmlValueMap map;
};

TEST_F(ValueMap, KeysLeaveOutTheOutermostElementAndNumberListMembersPerParent) {
  struct Case {
    const char* xml;
    const char* keys;
  };
  const Case cases[] = {
      {"<r a=\"1\" b=\"2\"/>", "r/@a=1 r/@b=2 "},
      {"<r><sub-level><settings storage=\"s\"/></sub-level></r>", "sub-level/settings/@storage=s "},
      {"<r><list><item. id=\"1\"><child. v=\"a\"/><child. v=\"b\"/></item.>"
       "<item. id=\"2\"><child. v=\"c\"/></item.></list></r>",
       "list/item.00001/@id=1 list/item.00001/child.00001/@v=a list/item.00001/child.00002/@v=b "
       "list/item.00002/@id=2 list/item.00002/child.00001/@v=c "},
      // Repeated names without the dot are not told apart.
      {"<r><item x=\"1\"/><item x=\"2\"/></r>", "item/@x=2 "},
      // Members without attributes are not counted.
      {"<r><item./><item. x=\"1\"/></r>", "item.00001/@x=1 "},
      // Closing "a" also forgets the counter of the sibling list "ab.".
      {"<r><ab. x=\"1\"/><a y=\"1\"></a><ab. x=\"2\"/></r>", "a/@y=1 ab.00001/@x=2 "},
      {"<r><t>text only</t></r>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.xml), c.keys) << c.xml;
}

TEST_F(ValueMap, MissingKeysAndFilesGiveTheDefault) {
  Read("<r><path folder=\"levels\"/><bad a=\"1\"></r>");
  EXPECT_EQ(map.get("path/@folder"), "levels");
  EXPECT_EQ(map.get("bad/@a"), "1");
  EXPECT_EQ(map.get("path/@missing", "dflt"), "dflt");
  EXPECT_EQ(map.get("path/@missing"), "");
  ASSERT_NE(map.find("bad/@a"), nullptr);
  EXPECT_EQ(static_cast<int>(*map.find("bad/@a")), 1);

  EXPECT_FALSE(map.load((dir / "missing.xml").c_str()));
  EXPECT_FALSE(map.loaded());
  EXPECT_EQ(map.get("path/@folder", "dflt"), "dflt");
}

TEST(XmlIndexedPath, NumbersEveryCountedName) {
  XmlIndexCounters counters;
  EXPECT_EQ(xml_indexed_path("", counters), "");
  EXPECT_EQ(xml_indexed_path("/r/a.", counters), "/r/a.00001");
  EXPECT_EQ(xml_indexed_path("/r/a./b.", counters), "/r/a.00001/b.00001");
  EXPECT_EQ(xml_indexed_path("/r/a./c", counters), "/r/a.00001/c");
  xml_reset_indices("r/a.", counters);
  EXPECT_EQ(xml_indexed_path("/r/a.", counters), "/r/a.00002");
  EXPECT_EQ(xml_indexed_path("/r/a./b.", counters), "/r/a.00002/b.00001");
}

}  // namespace
}  // namespace nurax::lark
