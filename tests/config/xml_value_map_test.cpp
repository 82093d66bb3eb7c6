/*
 * Tests how an XML file becomes a flat map from paths such as "list/item.00001/@id" to attribute
 * values. The fixture writes each text to one temporary file and loads it into one map, so a load
 * must also drop the keys of the file before. Besides fixed expectations, ReferenceKeys builds the
 * keys anew from the parser's items and the two counting functions, and the map must agree with
 * it. The last test calls those two functions alone, with counters that carry over from call to
 * call.
 */
#include "config/xml_value_map.h"

#include <gtest/gtest.h>

#include <map>

#include "config/xml_parser.h"
#include "foundation/text.h"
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
  // A name that ends in a dot marks a list member and gets a five-digit number from 00001. The
  // numbers start again in each parent, so the child of the second item is child.00001 once more.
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
  // The end tag r does not match the open bad, yet the load succeeds and the attributes read
  // before the error can be looked up.
  Read("<r><path folder=\"levels\"/><bad a=\"1\"></r>");
  EXPECT_EQ(map.get("path/@folder"), "levels");
  EXPECT_EQ(map.get("bad/@a"), "1");
  EXPECT_EQ(map.get("path/@missing", "dflt"), "dflt");
  EXPECT_EQ(map.get("path/@missing"), "");
  ASSERT_NE(map.find("bad/@a"), nullptr);
  EXPECT_EQ(static_cast<int>(*map.find("bad/@a")), 1);

  EXPECT_FALSE(map.load((dir / "missing.xml").c_str()));
  EXPECT_FALSE(map.loaded());
  // A failed load empties the map: the folder found above is gone.
  EXPECT_EQ(map.get("path/@folder", "dflt"), "dflt");
}

// The keys as xml_indexed_path and xml_reset_indices give them item by
// item, "key=value " in key order.
std::string ReferenceKeys(const std::string& path) {
  Lark::XMLParser parser;
  if (!parser.OpenFile(path)) return "<not opened>";
  XmlIndexCounters counters;
  std::map<std::string, std::string> values;
  Lark::XMLElement item;
  while (parser.NextElement(&item)) {
    if (item.mType == Lark::XMLElement::TYPE_END) {
      // The section of an end item still includes the element being closed, so the counts below
      // that element are forgotten while its own goes on.
      xml_reset_indices(to_narrow(item.mSection), counters);
      continue;
    }
    // Leaving before the path is numbered is what keeps members without attributes out of the
    // count.
    if (item.mType != Lark::XMLElement::TYPE_START || item.mAttributes.empty()) continue;
    const std::string prefix =
        xml_indexed_path(to_narrow(item.mSection) + "/" + to_narrow(item.mValue), counters) + "/@";
    for (const auto& [name, value] : item.mAttributes) {
      const std::string key = prefix + to_narrow(name);
      // Cutting through the first slash turns "r/path/@folder" into "path/@folder". An outermost
      // element has an empty section, so its path starts with that slash and "/r/@a" keeps its
      // name as "r/@a". A key met twice keeps the later value.
      values[key.substr(key.find('/') + 1)] = to_narrow(value);
    }
  }
  std::string text;
  for (const auto& [key, value] : values) text += key + "=" + value + " ";
  return text;
}

TEST_F(ValueMap, NumbersAsTheItemByItemRulesDoForEveryShapeOfFile) {
  const char* const files[] = {
      "<r><list><item. id=\"1\"><child. v=\"a\"/><child. v=\"b\"/></item.><item. id=\"2\"/></list></r>",
      // A member without attributes is not counted, yet its children see
      // the count of the member before it.
      "<r><item. a=\"1\"/><item.><c x=\"1\"/></item.><item. a=\"2\"/></r>",
      "<r><ab. x=\"1\"/><a y=\"1\"></a><ab. x=\"2\"/><a><ab. z=\"1\"/></a></r>",
      // Members at the top, several outermost elements, and one whose name
      // holds another's.
      "<t. a=\"1\"/><t. a=\"2\"/><xt. b=\"1\"></xt.><t a=\"3\"></t><t. a=\"4\"/>",
      "<r. a=\"1\"><r. b=\"1\"/></r.><r. a=\"2\"><r. b=\"2\"/></r.>",
      // Names with '/' (written inside quotes; an end tag closes one name)
      // and empty names.
      "<r><\"a/b.\" x=\"1\"></b.></a><a><b. y=\"1\"/></a><\"a/b.\" x=\"2\"><c. z=\"1\"/></b.></a></r>",
      "<r><\"/x.\" v=\"1\"></x.></><x. v=\"2\"/></r><\"r/x.\" v=\"3\"></x.></r><r><x. v=\"4\"/></r>",
      "<r><\"\" e=\"1\"><i. v=\"1\"/></><\"\" e=\"2\"><i. v=\"2\"/></></r>",
      "<r><a.><b. c=\"1\"/></a.><a.><b. c=\"2\"/><b. c=\"3\"/></a.><a. d=\"1\"/></r>",
  };
  for (const char* file : files) {
    // The file has to exist before the comparison, whose two operands are evaluated in no fixed
    // order: ReferenceKeys may open it before Read has written it.
    dir.write("data.xml", file);
    EXPECT_EQ(Read(file), ReferenceKeys(dir / "data.xml")) << file;
  }
}

TEST_F(ValueMap, AFileOfDeeplyNestedElementsIsRefusedWhole) {
  // Each tag is 15 bytes, so reaching 1,048,576 bytes takes 69,906 open elements, none of them
  // closed.
  std::string nested;
  while (nested.size() < (1u << 20)) nested += "<level. id=\"1\">";
  dir.write("data.xml", nested);
  // Unlike a mismatched end tag, which keeps what was read, too deep a nesting makes the load fail
  // and leaves no values.
  EXPECT_FALSE(map.load((dir / "data.xml").c_str()));
  EXPECT_FALSE(map.loaded());
  EXPECT_TRUE(map.values().empty());
}

TEST(XmlIndexedPath, NumbersEveryCountedName) {
  XmlIndexCounters counters;
  EXPECT_EQ(xml_indexed_path("", counters), "");
  EXPECT_EQ(xml_indexed_path("/r/a.", counters), "/r/a.00001");
  // Only the last name of a path is counted up. Here a. is a parent and takes its current number,
  // 00001.
  EXPECT_EQ(xml_indexed_path("/r/a./b.", counters), "/r/a.00001/b.00001");
  EXPECT_EQ(xml_indexed_path("/r/a./c", counters), "/r/a.00001/c");
  // The reset forgets the count of b. below a. but not that of a. itself, so the next a. is 00002
  // and its first b. is 00001 again.
  xml_reset_indices("r/a.", counters);
  EXPECT_EQ(xml_indexed_path("/r/a.", counters), "/r/a.00002");
  EXPECT_EQ(xml_indexed_path("/r/a./b.", counters), "/r/a.00002/b.00001");
}

}  // namespace
}  // namespace nurax::lark
