#include "config/xml_parser.h"

#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/xml_parser_space.h"
#include "foundation/text.h"
#include "pak/pak_builder.h"
#include "pak/pak_interface.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

std::string Narrow(const std::wstring& text) { return nurax::to_narrow(text); }

// Every item of the open parser as one line of text, errors with their line
// numbers; reading goes on after an error, as the parser allows.
std::string Describe(XMLParser& parser) {
  std::string out;
  XMLElement item;
  for (int errors = 0; errors < 3;) {
    parser.mHasFailed = false;
    if (!parser.NextElement(&item)) {
      if (!parser.mHasFailed) break;
      out += "!" + Narrow(parser.mErrorText) + "@" + std::to_string(parser.mLineNum) + " ";
      ++errors;
      continue;
    }
    switch (item.mType) {
      case XMLElement::TYPE_START:
        out += "<" + Narrow(item.mValue);
        for (const auto& [name, value] : item.mAttributes) out += " " + Narrow(name) + "=" + Narrow(value);
        out += "> ";
        break;
      case XMLElement::TYPE_END:
        out += "</" + Narrow(item.mValue) + "> ";
        break;
      case XMLElement::TYPE_TEXT:
        out += "'" + Narrow(item.mValue) + "' ";
        break;
      case XMLElement::TYPE_INSTRUCTION:
        out += "<?" + Narrow(item.mValue) + "|" + Narrow(item.mInstruction) + "> ";
        break;
      default:
        out += "?? ";
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// A literal with its zero bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string ParseBytes(const std::string& bytes) {
  nurax::test::TempDir dir;
  dir.write("in.xml", bytes);
  XMLParser parser;
  if (!parser.OpenFile(dir / "in.xml")) return "<not opened>";
  return Describe(parser);
}

TEST(XMLParser, ItemsOfTheGrammar) {
  struct Case {
    const char* input;
    const char* items;
  };
  const Case cases[] = {
      {"<a/>", "<a> </a>"},
      {"<a x=\"1\" />", "<a x=1> </a>"},
      {"<a x=\"1\"/>", "<a x=1> </a>"},
      {"<d dir=\"data/\">", "<d dir=data> </d>"},
      {"<a b c=2 d = \"3\" e='4'>", "<a b= c=2 d=3 e='4'>"},
      {"<a x=\"1\" x=\"2\">", "<a x=2>"},
      {"<r><a/>  hello   \n\t world  </r>", "<r> <a> </a> 'hello world' </r>"},
      {"<a>1 &lt; 2 &foo; x</a>", "<a> '1 < 2 & x' </a>"},
      {"<a x=\"&lt;&amp;&gt;&apos;&nbsp;&#65;\">", "<a x=<&>' &>"},
      {"<a>\"x < y\"</a>", "<a> '\"x < y\"' </a>"},
      {"<?xml version=\"1.0\"?><r/>", "<?xml| version=\"1.0\"> <r> </r>"},
      {"<!-- a <comment> --><a/>", "<a> </a>"},
      {"<!--x-->", "<!--x-->"},
      {"<a></b>", "<a> !End 'b' Doesn't Match Start 'a'@1"},
      {"</a>", "!Unexpected End@1"},
      {"<a x=\"1\"", "!Unexpected End of File@1"},
      {"<a>text", "<a> !Unexpected End of File@1"},
      {"<a>x > y</a>", "<a> !Unexpected '>'@1 'y' </a>"},
      {"<a><<b/>", "<a> !Unexpected '<'@1 !Unexpected '>'@1"},
      {"<a\x01/>", "!Illegal Character@1 !Unexpected '>'@1"},
      {"<a>\n\n</b>", "<a> !End 'b' Doesn't Match Start 'a'@3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBytes(c.input), c.items) << c.input;
}

TEST(XMLParser, SectionsAndAttributeOrder) {
  nurax::test::TempDir dir;
  dir.write("in.xml", "<r><a z=\"1\" b=\"2\" z=\"3\"></a></r>");
  XMLParser parser;
  ASSERT_TRUE(parser.OpenFile(dir / "in.xml"));
  XMLElement item;
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(item.mSection, L"");
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(item.mSection, L"r");
  EXPECT_EQ(parser.mSection, L"r/a");
  std::wstring order;
  for (const auto* entry : item.mAttributeOrder) order += entry->first + L"=" + entry->second + L" ";
  EXPECT_EQ(order, L"z=3 b=2 z=3 ");
  const XMLElement copy = item;
  ASSERT_EQ(copy.mAttributeOrder.size(), 3u);
  EXPECT_EQ(copy.mAttributeOrder[1], &*copy.mAttributes.find(L"b"));
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(item.mType, XMLElement::TYPE_END);
  EXPECT_EQ(item.mSection, L"r/a");
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(parser.mSection, L"");
  EXPECT_FALSE(parser.NextElement(&item));
  EXPECT_FALSE(parser.mHasFailed);
  EXPECT_FALSE(parser.NextElement(&item));
}

TEST(XMLParser, DecodersChosenByTheByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* items;
  };
  const std::string utf8_bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"single byte", "<a x=\"\xE9\"/>", "<a x=\xC3\xA9> </a>"},
      {"UTF-8", utf8_bom + "<a x=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"/>",
       "<a x=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80> </a>"},
      {"UTF-8 overlong between items", utf8_bom + "<a/>\xC0\xAF", "<a> </a> !Illegal Character@1"},
      {"UTF-8 overlong in an item", utf8_bom + "<a\xC0\xAF/>", "!Unexpected End of File@1 !Unexpected '>'@1"},
      {"UTF-8 surrogate", utf8_bom + "\xED\xA0\x80", "!Illegal Character@1"},
      {"UTF-8 cut short", utf8_bom + "\xE2\x82", "!Illegal Character@1"},
      {"UTF-16 big-endian", Bytes("\xFE\xFF\0<\0a\0 \0x\0=\0\"\0\xE9\0\"\0/\0>"), "<a x=\xC3\xA9> </a>"},
      {"UTF-16 little-endian with a pair", Bytes("\xFF\xFE<\0a\0>\0=\xD8\0\xDE<\0/\0a\0>\0"),
       "<a> '\xF0\x9F\x98\x80' </a>"},
      {"UTF-16 cut in a pair", Bytes("\xFF\xFE<\0a\0>\0=\xD8"), "<a>"},
      {"UTF-16 without a mark", Bytes("<\0a\0/\0>\0"),
       "!Illegal Character@1 !Illegal Character@1 !Illegal Character@1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBytes(c.bytes), c.items) << c.what;
}

// Plain ASCII bytes are read in runs; UTF-16 text goes character by
// character through the same grammar, so both must give the same items,
// errors and line numbers.
TEST(XMLParser, RunsOfBytesReadAsCharacterByCharacter) {
  const auto utf16 = [](const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const char* const inputs[] = {
      "<r>\n  <a x=\"1\n2\" y = 3 z\n=\"4\"/>\n</r>\n</r>",  "<!--\n a -- b \n--><a/>\n<b>\n</a>",
      "<!--x y--><a\t/>\r\n<b c=\"&lt;/\"/><d e=\"f\" />",   "<a>  one\n two \"  three <four> \n\" </a>\n<a>\n</b>",
      "<a x=\"1\"x=\"2\"y/><b/ ><c\"q r\"/><d =1 e= \"\"/>", "<a>x\x01y</a>\n<b\x01/>",
      "<?xml version=\"1.0\"\n?>\n<a b=c/>\n</ a ><x  >",    "<a x=\"a&amp;b&foo;c\" y=\"&lt;&gt;/\">t&cr;u</a>",
  };
  for (const char* input : inputs) EXPECT_EQ(ParseBytes(input), ParseBytes(utf16(input))) << input;
}

// UTF-16 little-endian with its mark, from ASCII text.
std::string Utf16Of(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Where runs of bytes end in the middle of what they read: carriage returns
// (skipped), runs longer than the reader's buffers, a '<' right after a
// text, a value that ends a tag with '/', tags with many attributes.
TEST(XMLParser, RunsBrokenAnywhereReadAsCharacterByCharacter) {
  const std::string long_value(150, 'q');
  std::string many = "<m";
  for (int i = 0; i < 20; ++i) many += " a" + std::to_string(i % 7) + "=\"" + std::to_string(i) + "\"";
  many += "/>";
  const std::string inputs[] = {
      "<a x=\"1\r\n2\" y\r=\"3\"\r\n z=\"4\"/>\r\n<b>\r\n t\re\rxt \r\n more</b>",
      "<!-- a\r\nb -->\r\n<c/>\r\n<d>\"q\r\nr\" s</d>",
      "<v x=\"" + long_value + "\" y=\"&amp;" + long_value + "\">" + long_value + " w x y z " + long_value + "</v>",
      "<r abc=\"1\" abd=\"2\" ab=\"3\" abc=\"4\" a=\"5\"/><r a=1/><r a=\"&amp;lt;/\"/>",
      many,
      "<a>text<b/>tail</a><\"a b\"/><a&amp;b/><a/b/></ a >",
      "<a x=\"1\"y=\"2\" z = \"3\" =\"4\" w=\"\"/><e x=\"\x01\"/>",
  };
  for (const std::string& input : inputs) EXPECT_EQ(ParseBytes(input), ParseBytes(Utf16Of(input))) << input;
}

std::string DescribeBytes(const std::string& bytes) {
  XMLParser parser;
  if (!parser.OpenBytes("in.xml", bytes)) return "<not opened>";
  return Describe(parser);
}

// Runs of ASCII in values and texts are scanned and widened many bytes at
// a time: whatever byte comes at any place in such a run (a quote, markup,
// an entity, a line feed, a control character, a byte from 0x80, a
// character of several bytes), the items, their text and the line numbers
// are those of the UTF-16 reading.
TEST(XMLParser, ByteRunsOfEveryLengthReadAsCharacterByCharacter) {
  struct Odd {
    std::string bytes;
    std::string units;  // the same as UTF-16 little-endian, when the bytes are UTF-8
  };
  std::vector<Odd> odds;
  for (int byte = 0; byte < 256; ++byte) odds.push_back({std::string(1, static_cast<char>(byte)), ""});
  odds.push_back({"&lt;", ""});
  odds.push_back({"a&amp;b\n", ""});
  odds.push_back({"\xC3\xA9", Bytes("\xE9\0")});
  odds.push_back({"\xC2\xA0", Bytes("\xA0\0")});      // a no-break space, part of its word
  odds.push_back({"\xE3\x80\x80", Bytes("\0\x30")});  // an ideographic space, white space
  const auto as_bytes = [](const std::string& ascii) { return ascii; };
  const auto as_units = [](const std::string& ascii) { return Utf16Of(ascii).substr(2); };
  for (const Odd& odd : odds) {
    const bool utf8 = !odd.units.empty();
    for (std::size_t at = 0; at < 36; ++at) {
      // A value and a text with the odd part after `at` bytes, then an
      // error, which tells the line reached, and white space enough for
      // whole steps over the runs before the last tag (whose quotes a run
      // that missed its end would reach). The tag before makes the first
      // character of a UTF-8 file (its mark) an item's of its own.
      const auto file = [at](auto encode, const std::string& odd_part) {
        const std::string run = encode(std::string(at, 'a')) + odd_part + encode(std::string(at % 7 * 3, 'b'));
        return encode("<x/><t v=\"") + run + encode("\" w=\"c\">") + run +
               encode("</t>\n</u>" + std::string(40, ' ') + "<v w=\"x\"/>");
      };
      const std::string bytes = (utf8 ? "\xEF\xBB\xBF" : "") + file(as_bytes, odd.bytes);
      const std::string units = "\xFF\xFE" + file(as_units, utf8 ? odd.units : as_units(odd.bytes));
      EXPECT_EQ(DescribeBytes(bytes), DescribeBytes(units))
          << "odd " << +static_cast<unsigned char>(odd.bytes[0]) << " after " << at;
    }
  }
}

// The parser's own table is the C library's classification in a Unicode
// locale, asked here of a locale object so that the process's stays as it is.
TEST(XMLParser, WhiteSpaceIsTheCLibrarysInAUnicodeLocale) {
  const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&::freelocale)> utf8(
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}), &::freelocale);
  if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale here";
  for (wchar_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(IsXmlSpace(c), ::iswspace_l(static_cast<wint_t>(c), utf8.get()) != 0) << std::hex << "U+" << +c;
  }
}

// A word in each place a word can stand: a tag name, an attribute's
// name and unquoted value, a text of two words, an end tag.
std::string WordsInEveryPlace(const std::string& word, const std::string& blank) {
  return "<" + word + blank + word + "=" + word + ">" + word + blank + blank + word + "</" + word + ">";
}

// No-break spaces are no white space (as the C library's wide classification
// has it): they stay in their words, wherever the words stand. A UTF-8 file
// without a mark is read a byte at a time, and 0xA0 is the second byte of
// many letters: "Р" (U+0420) is D0 A0.
TEST(XMLParser, NoBreakSpacesStayInTheirWords) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring word;
  };
  const std::string rim = "\xD0\xA0\xD0\xB8\xD0\xBC";  // "Рим"
  std::wstring rim_bytes;
  for (const char c : rim) rim_bytes += static_cast<wchar_t>(static_cast<unsigned char>(c));
  std::string utf16 = "\xFF\xFE";
  for (const char c : WordsInEveryPlace("a\x01", "\x02")) {
    // Each \x01 is a word's no-break spaces, each \x02 a tab.
    utf16 += c == '\x01' ? Bytes("\xA0\0\x07\x20\x2F\x20") : c == '\x02' ? Bytes("\t\0") : std::string{c, '\0'};
  }
  const Case cases[] = {
      {"Cyrillic in UTF-8 without a mark", WordsInEveryPlace(rim, " "), rim_bytes},
      {"single byte", WordsInEveryPlace("a\xA0\x85", "\t"), L"a\u00A0\x85"},
      {"UTF-8", "\xEF\xBB\xBF" + WordsInEveryPlace("a\xC2\xA0\xC2\x85\xE2\x80\xAF", "\xE2\x80\x83"),
       L"a\u00A0\x85\u202F"},
      {"UTF-16", utf16, L"a\u00A0\u2007\u202F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XMLParser parser;
    ASSERT_TRUE(parser.OpenBytes("in.xml", c.bytes));
    XMLElement item;
    ASSERT_TRUE(parser.NextElement(&item));
    EXPECT_EQ(item.mType, XMLElement::TYPE_START);
    EXPECT_EQ(item.mValue, c.word);
    ASSERT_EQ(item.mAttributes.size(), 1u);
    EXPECT_EQ(item.mAttributes.begin()->first, c.word);
    EXPECT_EQ(item.mAttributes.begin()->second, c.word);
    ASSERT_TRUE(parser.NextElement(&item));
    EXPECT_EQ(item.mType, XMLElement::TYPE_TEXT);
    EXPECT_EQ(item.mValue, c.word + L" " + c.word);
    ASSERT_TRUE(parser.NextElement(&item));
    EXPECT_EQ(item.mType, XMLElement::TYPE_END);
    EXPECT_EQ(item.mValue, c.word);
    EXPECT_FALSE(parser.NextElement(&item));
    EXPECT_FALSE(parser.mHasFailed) << Narrow(parser.mErrorText);
  }
}

// The end tag of a self-closing element comes next, its name as read back
// from "</" + name + ">".
TEST(XMLParser, SelfClosingElementsEndNext) {
  struct Case {
    const char* input;
    const char* items;
  };
  const Case cases[] = {
      {"<r><a/><b x=\"1\"/></r>", "<r> <a> </a> <b x=1> </b> </r>"},
      {"<a&amp;b/>", "<a&b> </a&b>"},
      {"<a/b/>", "<a/b> !End 'a/b' Doesn't Match Start 'b'@1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBytes(c.input), c.items) << c.input;
}

// The caller's item is reused from one call to the next, as the readers do.
TEST(XMLParser, AnItemReusedForTheNextKeepsNothingOfTheLast) {
  XMLParser parser;
  ASSERT_TRUE(parser.OpenBytes("in.xml", "<a z=\"1\" y=\"2\" x=\"3\"><b y=\"4\" w=\"5\" y=\"6\"/>text</a>"));
  XMLElement item;
  const auto attributes = [&item] {
    std::wstring listed;
    for (const auto& [name, value] : item.mAttributes) listed += name + L"=" + value + L" ";
    listed += L"|";
    for (const auto* entry : item.mAttributeOrder) listed += L" " + entry->first + L"=" + entry->second;
    return listed;
  };
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(attributes(), L"x=3 y=2 z=1 | z=1 y=2 x=3");
  ASSERT_TRUE(parser.NextElement(&item));
  // The last attribute of a self-closing tag is stored a second time.
  EXPECT_EQ(attributes(), L"w=5 y=6 | y=6 w=5 y=6 y=6");
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(item.mType, XMLElement::TYPE_END);
  EXPECT_EQ(attributes(), L"|");
  ASSERT_TRUE(parser.NextElement(&item));
  EXPECT_EQ(item.mValue, L"text");
  EXPECT_EQ(attributes(), L"|");
}

TEST(XMLParser, FixtureFiles) {
  const std::filesystem::path fixtures = nurax::test::source_dir() / "tests/config/fixtures";
  struct Case {
    const char* file;
    const char* items;
  };
  const Case cases[] = {
      {"utf16be.xml", "<a x=\xC3\xA9> </a>"},
      {"utf8_overlong.xml", "<a x=\xC3\xA9> </a> !Illegal Character@1"},
  };
  for (const Case& c : cases) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile((fixtures / c.file).string())) << c.file;
    EXPECT_EQ(Describe(parser), c.items) << c.file;
  }
}

TEST(XMLParser, OpeningAMissingFileFails) {
  XMLParser parser;
  EXPECT_FALSE(parser.OpenFile("/nonexistent/in.xml"));
  EXPECT_TRUE(parser.mHasFailed);
  EXPECT_EQ(parser.mLineNum, 0);
  EXPECT_EQ(parser.mErrorText, L"Unable to open file /nonexistent/in.xml");
  XMLElement item;
  EXPECT_FALSE(parser.NextElement(&item));
}

TEST(XMLParser, ElementsNestedDeeperThanTheLimitStopTheReadingAtOnce) {
  nurax::test::TempDir dir;
  const auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<e>";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    return xml;
  };
  dir.write("deepest.xml", nested(max_xml_depth));
  dir.write("deeper.xml", nested(max_xml_depth + 1));
  for (const char* name : {"deepest.xml", "deeper.xml"}) {
    SCOPED_TRACE(name);
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(dir / name));
    XMLElement item;
    int items = 0;
    while (parser.NextElement(&item)) ++items;
    const bool deeper = std::string(name) == "deeper.xml";
    EXPECT_EQ(items, deeper ? max_xml_depth : 2 * max_xml_depth);
    EXPECT_EQ(parser.mHasFailed, deeper);
    EXPECT_EQ(parser.mOverLimit, deeper);
    if (deeper) {
      EXPECT_EQ(Narrow(parser.mErrorText), "Elements nested deeper than 256 in file " + dir / name);
    }
  }
}

TEST(XMLParser, AFileOverTheSizeLimitOrNotARegularFileIsNotOpened) {
  nurax::test::TempDir dir;
  dir.write("huge.xml", "");
  std::filesystem::resize_file(dir.path() / "huge.xml", max_xml_file_size + 1);
  XMLParser parser;
  EXPECT_FALSE(parser.OpenFile(dir / "huge.xml"));
  EXPECT_TRUE(parser.mOverLimit);
  EXPECT_EQ(Narrow(parser.mErrorText), "File larger than 64 MiB: " + dir / "huge.xml");

  // Opened by the pak layer, which refuses a FIFO at once instead of
  // waiting for a writer.
  ASSERT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
  EXPECT_FALSE(parser.OpenFile(dir / "fifo.xml"));
  EXPECT_FALSE(parser.mOverLimit);
  EXPECT_EQ(Narrow(parser.mErrorText), "Unable to open file " + dir / "fifo.xml");
}

TEST(XMLParser, ReadsTheSameFromDiskAndFromTheArchive) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\r\n<root>\r\n  <app dt=\"0.02\"\r\n    name=\"a\r\nb\"/>\r\n"
      "  <!-- c -->\r\n  <t>some  text</t>\r\n</root>\r\n";
  nurax::test::TempDir dir;
  dir.write("data/in.xml", xml);
  XMLParser from_disk;
  ASSERT_TRUE(from_disk.OpenFile(dir / "data/in.xml"));
  const std::string disk_items = Describe(from_disk);

  PakBuilder builder;
  ASSERT_TRUE(builder.Add("data\\in.xml", xml));
  dir.write("main.pak", builder.Build());
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(dir / "main.pak"));
  XMLParser from_pak;
  ASSERT_TRUE(from_pak.OpenFile("data/in.xml"));
  EXPECT_EQ(Describe(from_pak), disk_items);
  EXPECT_EQ(from_pak.mLineNum, from_disk.mLineNum);
  EXPECT_EQ(disk_items, "<?xml| version=\"1.0\"> <root> <app dt=0.02 name=a\nb> </app> <t> 'some text' </t> </root>");
}

}  // namespace
}  // namespace Lark
