/*
 * Checks reading, changing and saving an XML document through slash-separated element paths. Paths
 * begin with the name of the top-level element, and an empty step makes a path invalid. Lookups
 * leave the tree alone, while the make and set calls add what is missing, so tests compare an
 * outline of the whole tree after them. Saving keeps the encoding found on loading, and text that
 * cannot be parsed raises an error.
 */
#include "config/pugi_xml_node_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/text.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::xml {
namespace {

// The element names of the document in order, depth first, with their
// attributes: "root(a=1) item item".
std::string Outline(const pugi::xml_node& parent) {
  std::string text;
  for (const pugi::xml_node& child : parent.children()) {
    // Skips text, comments and declarations, which would otherwise add empty names.
    if (child.type() != pugi::node_element) continue;
    if (!text.empty()) text += " ";
    text += child.name();
    std::string attributes;
    for (const pugi::xml_attribute& a : child.attributes()) {
      attributes += (attributes.empty() ? "" : ",") + std::string(a.name()) + "=" + a.value();
    }
    if (!attributes.empty()) text += "(" + attributes + ")";
    // Children are outlined by the same function, so the brackets nest as the elements do.
    const std::string inner = Outline(child);
    if (!inner.empty()) text += " [" + inner + "]";
  }
  return text;
}

class NodeReader : public ::testing::Test {
 protected:
  PugiXmlNodeReader& Load(const std::string& xml) {
    dir.write("doc.xml", xml);
    reader.load(dir / "doc.xml");
    return reader;
  }

  test::TempDir dir;
  PugiXmlNodeReader reader;
};

TEST_F(NodeReader, PathsStartAtTheTopLevelElement) {
  Load("<root><a x=\"1\"/><b><c y=\"\xC3\xA9\"/></b><b><d/></b></root>");
  std::wstring value;
  EXPECT_TRUE(reader.attribute("root/a", "x", value));
  EXPECT_EQ(value, L"1");
  EXPECT_TRUE(reader.attribute("root/b/c", "y", value));
  EXPECT_EQ(value, L"\u00E9");
  // The top-level element cannot be left out of the path.
  EXPECT_FALSE(reader.attribute("a", "x", value));
  EXPECT_FALSE(reader.attribute("root/a", "z", value));
  EXPECT_FALSE(reader.node("root//a"));
  EXPECT_FALSE(reader.node(""));
  // A later element of a name is tried when the first leads nowhere.
  EXPECT_TRUE(reader.node("root/b/d"));
}

TEST_F(NodeReader, SetAttributeAppendsAndMakeNodeAlwaysAddsTheLastElement) {
  Load("<root><a x=\"1\"/></root>");
  reader.set_attribute("root/a", "x", L"2");
  std::wstring value;
  ASSERT_TRUE(reader.attribute("root/a", "x", value));
  // The second "x" was appended behind the first, and reading finds the first.
  EXPECT_EQ(value, L"1");
  reader.set_attribute("root/new/deep", "y", L"3");
  reader.make_node("root/a");
  EXPECT_FALSE(reader.make_node("root//z"));
  EXPECT_EQ(Outline(reader), "root [a(x=1,x=2) new [deep(y=3)] a]");
  // Removes just the first of the two, which leaves the appended value.
  reader.remove_attribute("root/a", "x");
  EXPECT_EQ(Outline(reader), "root [a(x=2) new [deep(y=3)] a]");
}

TEST_F(NodeReader, IndexedPathsAppendMissingMembersOnce) {
  Load("<root><item/></root>");
  // Indexes count from 1: one item exists, so one more is appended, and asking again returns that
  // same element.
  const pugi::xml_node second = reader.make_indexed_node("root/item[2]");
  ASSERT_TRUE(second);
  EXPECT_EQ(reader.make_indexed_node("root/item[2]"), second);
  // A backslash separates steps too. No group exists, so three are made and "x" goes into the
  // third.
  const pugi::xml_node x = reader.make_indexed_node("root\\group[3]/x");
  EXPECT_EQ(x, reader.node("root/group").next_sibling().next_sibling().child("x"));
  EXPECT_EQ(Outline(reader), "root [item item group group group [x]]");
  for (const char* bad : {"root/item[0]", "root/item[x]", "root/item[2]a", "root//item", "root/[2]"}) {
    EXPECT_FALSE(reader.make_indexed_node(bad)) << bad;
  }
  // The refused paths left no half-made elements behind, not even "root/item[2]a", which starts
  // with a valid step.
  EXPECT_EQ(Outline(reader), "root [item item group group group [x]]");
}

TEST_F(NodeReader, AMissingFileIsNoErrorAndSavesAsUtf8) {
  reader.load(dir / "missing.xml");
  // Nothing was read, so no encoding is known yet.
  EXPECT_EQ(reader.encoding(), pugi::encoding_auto);
  reader.set_attribute("r", "a", L"\u00E9");
  // The folder "out" does not exist before; saving makes it.
  ASSERT_TRUE(reader.save(dir / "out/new.xml"));
  // The text starts with the UTF-8 byte order mark.
  EXPECT_EQ(dir.read("out/new.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r a=\"\xC3\xA9\" />\n");
}

TEST_F(NodeReader, AFileIsSavedInTheEncodingItWasReadIn) {
  dir.write("wide.xml", to_utf16le(L"\uFEFF<r a=\"\u00E9\"/>"));
  PugiXmlNodeReader wide(dir / "wide.xml");
  EXPECT_EQ(wide.encoding(), pugi::encoding_utf16_le);
  ASSERT_TRUE(wide.save(dir / "wide.xml"));
  EXPECT_EQ(from_utf16le(dir.read("wide.xml")), L"\uFEFF<?xml version=\"1.0\"?>\n<r a=\"\u00E9\" />\n");
}

TEST_F(NodeReader, AMalformedFileRaisesWithOffsetAndDescription) {
  dir.write("bad.xml", "<r><a></r>");
  try {
    PugiXmlNodeReader bad(dir / "bad.xml");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // Offset 8 is the "r" of the closing tag, where the name "a" was expected.
    EXPECT_EQ(std::string(e.what()),
              "Error loading " + (dir / "bad.xml") + " error offset: 8 error description: Start-end tags mismatch");
  }
}

TEST_F(NodeReader, SaveReportsAFileThatCannotBeWritten) {
  reader.set_attribute("r", "a", L"1");
  // Makes "taken" a folder, so no file can be written under that name.
  dir.write("taken/inside", "");
  EXPECT_FALSE(reader.save(dir / "taken"));
}

}  // namespace
}  // namespace nurax::lark::xml
