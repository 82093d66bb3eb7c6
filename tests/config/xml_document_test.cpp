/*
 * Saves and loads a Document through a real file in a temporary directory and compares the written
 * bytes exactly. The fixture owns that directory and one path in it. A test either writes raw XML
 * to the path and loads it, or builds a Document in memory and saves it, and then looks at the
 * nodes or at the file. Saved joins the save and the reading back, so one expectation covers both.
 */
#include "config/xml_document.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace nurax::lark::xml {
namespace {

const std::string code_page_declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";
const std::string utf8_declaration = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n";

class XmlDocument : public ::testing::Test {
 protected:
  std::string Saved(const Document& document) {
    // ASSERT_TRUE would not compile here, as gtest's ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(document.save(path));
    return dir.read("publisher/app.xml");
  }

  test::TempDir dir;
  std::string path = dir / "publisher/app.xml";
};

TEST_F(XmlDocument, AnEmptyDocumentIsOnlyTheDeclarationAndLoadsBackEmpty) {
  Document created;
  EXPECT_TRUE(created.save(path));
  EXPECT_EQ(dir.read("publisher/app.xml"), code_page_declaration);
  Document loaded(path);
  EXPECT_TRUE(loaded.load(path));
  EXPECT_TRUE(loaded.nodes.empty());
  EXPECT_EQ(loaded.encoding, Document::code_page);
}

TEST_F(XmlDocument, ThePublisherFileIsCreatedWithItsDefaults) {
  Document document;
  EXPECT_EQ(document.attribute_or_default("app", "language", "en"), "en");
  EXPECT_EQ(document.attribute_or_default("app", "publisher", "tavrisk"), "tavrisk");
  // The call above already stored "en", so a second default of "de" has no effect: asking for an
  // attribute can also write it.
  EXPECT_EQ(document.attribute_or_default("app", "language", "de"), "en");
  ASSERT_TRUE(document.save(path));
  EXPECT_EQ(dir.read("publisher/app.xml"),
            code_page_declaration + "<app\r\n  language=\"en\"\r\n  publisher=\"tavrisk\"\r\n/>");
}

TEST_F(XmlDocument, AttributesKeepTheirFileOrderAndASetOneGoesLast) {
  dir.write("publisher/app.xml", "<app z=\"1\" b=\"2\"><x>some text</x><y/></app>");
  Document document(path);
  document.set_attribute("app", "z", "3");
  document.find("app")->children.front()->set_attribute("k", std::wstring(L"v"));
  // Setting z again does not change it in place: the element held z then b, and is saved with b
  // first.
  EXPECT_EQ(Saved(document), code_page_declaration +
                                 "<app\r\n  b=\"2\"\r\n  z=\"3\"\r\n>\r\n"
                                 "  <x\r\n    k=\"v\"\r\n  >\r\n    some text\r\n  </x>\r\n"
                                 "  <y/>\r\n"
                                 "</app>");
}

TEST_F(XmlDocument, AByteOrderMarkIsKeptAndValuesRoundTrip) {
  dir.write("publisher/app.xml", "\xEF\xBB\xBF<app/>");
  Document document(path);
  EXPECT_EQ(document.encoding, Document::utf8);
  // The value ends with a literal "&amp;", which must come back as five characters and not as one
  // ampersand.
  const std::wstring tricky = L"line one\nline two & \"quoted\" <a> 'b' &amp; \u00E9";
  document.find("app")->set_attribute("v", tricky);
  // A search with rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(Saved(document).rfind(utf8_declaration, 0), 0u);
  EXPECT_NE(dir.read("publisher/app.xml").find("&cr;"), std::string::npos);
  Document loaded(path);
  const Attribute* attribute = loaded.find("app")->find_attribute("v");
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->value, tricky);
  std::string narrow;
  EXPECT_TRUE(loaded.find("app")->attribute("v", narrow));
  EXPECT_FALSE(loaded.find("app")->attribute("missing", narrow));
}

TEST_F(XmlDocument, PathsFindTheFirstNodeOfEachNameAndAddNodesAlongTheWay) {
  Document document;
  const NodePtr first = document.add_node("app/list/item");
  // A backslash separates like a slash, and adding skips the empty part of "//". The app node is
  // reused, while the last name gets a new node.
  const NodePtr second = document.add_node("app\\list//item");
  EXPECT_NE(first, second);
  EXPECT_EQ(document.nodes.size(), 1u);
  EXPECT_EQ(document.find("app/list/item"), first);
  EXPECT_EQ(document.find("app"), document.nodes.front());
  // Finding, unlike adding, does not skip an empty part.
  EXPECT_EQ(document.find("app//list"), nullptr);
  EXPECT_EQ(document.find("list"), nullptr);
  EXPECT_EQ(document.add_node("//"), nullptr);
}

TEST_F(XmlDocument, ReadingStopsAtAParseErrorKeepingWhatWasRead) {
  // The end tag d does not match the open c, so reading stops there. By then b and c are in the
  // tree, hence two children, and other is not reached.
  dir.write("publisher/app.xml", "<app a=\"1\"><b/><c></d></app><other/>");
  Document document(path);
  ASSERT_EQ(document.nodes.size(), 1u);
  EXPECT_EQ(document.find("app")->children.size(), 2u);
  EXPECT_EQ(document.find("other"), nullptr);
  EXPECT_FALSE(Document().load(dir / "missing.xml"));
}

TEST_F(XmlDocument, SaveReportsAFileThatCannotBeWritten) {
  // Writing a file below app.xml makes app.xml itself a directory, so it cannot be opened for
  // writing.
  dir.write("publisher/app.xml/inside", "");
  EXPECT_FALSE(Document().save(path));
}

}  // namespace
}  // namespace nurax::lark::xml
