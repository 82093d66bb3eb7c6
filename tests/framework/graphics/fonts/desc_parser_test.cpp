/*
 * Feeds descriptor text to the parser and checks the commands that come out, from raw bytes to
 * typed values. A recording parser stands at the end of the path: text is decoded, split into
 * nested lists, and handed over one command at a time until one fails. Later tests call the
 * separate steps directly: tokenizing, stripping quotes, looking up defines, and reading numbers.
 */
#include "framework/graphics/fonts/desc_parser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/fonts/desc_numbers.h"
#include "framework/graphics/fonts/font_test_support.h"
#include "pak/pak_builder.h"
#include "pak/pak_interface.h"

namespace Lark {
namespace {

// Keeps each command's text form and line; a command named Fail fails.
class RecordingParser : public DescParserW {
 public:
  // The command is recorded before the failure check, so a failing command is also the last one in
  // the list. The cast relies on the first element being a plain word; a command that starts with
  // a list is refused earlier as Missing Command.
  bool HandleCommand(ListDataElement& params) override {
    mCommands.push_back(ElementToText(params));
    // The line is copied now because the parser's own counter is back at 0 once loading has
    // finished.
    mLines.push_back(mCommandLine);
    if (static_cast<SingleDataElementW&>(*params.mElements[0]).mText == L"Fail") return Error(L"failed");
    return true;
  }
  std::vector<std::wstring> mCommands;
  std::vector<int> mLines;
};

// Writes the byte order mark, then each character as two bytes with a zero high byte, so it suits
// ASCII only. The braces build a two-character string, which keeps the zero byte.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

TEST(DescParser, EncodingsGiveTheSameCommands) {
  test::TempFolder folder;
  const std::string text = "Define Name ('a;b', (1, 2));\r\n  # comment\nCreateLayer Main; # trailing\n";
  // The semicolon inside the quotes does not end the first command, and the comments leave no
  // trace.
  std::vector<std::wstring> expected = {L"(Define, Name, ('a;b', (1, 2)))", L"(CreateLayer, Main)"};
  for (const std::string& bytes : {text, Utf16(text, false), Utf16(text, true)}) {
    RecordingParser parser;
    EXPECT_TRUE(parser.LoadDescriptor(folder.Write("d.txt", bytes)));
    EXPECT_EQ(parser.mCommands, expected);
    EXPECT_EQ(parser.mCommandLine, 0);
  }
  RecordingParser high;
  // Without a byte order mark each byte becomes the character of the same number: 0xE9 turns into
  // U+00E9. The 0xFF here is no mark, as it is not at the start.
  EXPECT_TRUE(high.LoadDescriptor(folder.Write("h.txt", "Caf\xE9 \xFF;")));
  ASSERT_EQ(high.mCommands.size(), 1u);
  EXPECT_EQ(high.mCommands[0], L"(Caf\u00E9, \u00FF)");
}

// An archive entry reports its end as soon as its last unit is read, a disk
// file only when a read fails: the last character must count in both.
TEST(DescParser, ArchiveEntriesReadLikeDiskFiles) {
  test::TempFolder folder;
  // The last command has no semicolon and ends with the file. A reader that dropped the final unit
  // would yield 1 instead of 17.
  const std::string text = "Define Size 5;\nSetDefaultPointSize 17";
  const std::vector<std::wstring> expected = {L"(Define, Size, 5)", L"(SetDefaultPointSize, 17)"};
  const std::vector<std::pair<std::string, std::string>> files = {
      {"bytes.txt", text}, {"le.txt", Utf16(text, false)}, {"be.txt", Utf16(text, true)}};
  PakBuilder builder;
  for (const auto& [name, bytes] : files) {
    RecordingParser disk;
    EXPECT_TRUE(disk.LoadDescriptor(folder.Write(name, bytes)));
    EXPECT_EQ(disk.mCommands, expected) << name;
    // Entries are added with a backslash and opened below with a slash; both must name the same
    // entry.
    ASSERT_TRUE(builder.Add("fonts\\" + name, bytes));
  }
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(folder.Write("main.pak", builder.Build())));
  for (const auto& [name, bytes] : files) {
    RecordingParser archived;
    EXPECT_TRUE(archived.LoadDescriptor("fonts/" + name));
    EXPECT_EQ(archived.mCommands, expected) << name;
  }
}

TEST(DescParser, ErrorsCarryTheCommandsFirstLine) {
  test::TempFolder folder;
  RecordingParser parser;
  EXPECT_FALSE(parser.LoadDescriptor(folder.Write("d.txt", "A;\n\n# c\nFail\n one\n two;\nNever;")));
  EXPECT_EQ(parser.mLines, (std::vector<int>{1, 4}));
  EXPECT_EQ(parser.mErrorText, L"failed");
  EXPECT_EQ(parser.mCommands.back(), L"(Fail, one, two)");
}

TEST(DescParser, TokenizerErrors) {
  const struct {
    const wchar_t* text;
    const wchar_t* error;
  } cases[] = {
      {L"A b(1)", L"Unexpected List Start"},    {L"A (1", L"Unterminated List"},
      {L"A 1)", L"Unexpected List End"},        {L"(A) 1", L"Missing Command"},
      {L"A 'x", L"Unterminated Single Quotes"}, {L"A \"x", L"Unterminated Double Quotes"},
  };
  for (const auto& c : cases) {
    RecordingParser parser;
    EXPECT_FALSE(parser.ParseLine(c.text)) << c.text;
    EXPECT_EQ(parser.mErrorText, c.error) << c.text;
  }
  RecordingParser parser;
  // Separators alone make no command, which counts as success.
  EXPECT_TRUE(parser.ParseLine(L" ,, \n"));
  EXPECT_TRUE(parser.mCommands.empty());
}

TEST(DescParser, NestingDepthIsLimited) {
  RecordingParser parser;
  EXPECT_TRUE(
      parser.ParseLine(L"A " + std::wstring(max_list_depth - 1, L'(') + std::wstring(max_list_depth - 1, L')')));
  // The error is about depth, not about the unterminated list, so the limit is applied while the
  // brackets are being opened.
  EXPECT_FALSE(parser.ParseLine(L"A " + std::wstring(100000, L'(')));
  EXPECT_EQ(parser.mErrorText, L"List Nesting Too Deep");
}

TEST(DescParser, StripQuotes) {
  // Text that does not begin with a quote stays as it is, as a'b' shows. Text made only of single
  // quotes loses just one of them: two give one, four give three, so '' does not become empty.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"abc", L"abc"}, {L"'abc'", L"abc"}, {L"'it''s'", L"it's"}, {L"''", L"'"},
      {L"\"'\"", L"'"}, {L"''''", L"'''"},  {L"a'b'", L"a'b'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DescParserW::StripQuotes(in), out) << in;
}

TEST(DescParser, EscapedQuotesInsideLists) {
  RecordingParser parser;
  EXPECT_TRUE(parser.ParseLine(L"A ('\\'', \"'\")"));
  // Tokenizing drops the backslash but keeps the enclosing quotes, leaving three quotes in a row.
  EXPECT_EQ(parser.mCommands[0], L"(A, (''', \"'\"))");
  EXPECT_EQ(DescParserW::StripQuotes(L"'''"), L"''");
}

TEST(DescParser, ReadersResolveDefines) {
  RecordingParser parser;
  // Defines are stored under upper-case names, and the readers find them from any case, such as
  // word or Nums.
  parser.mDefines[L"WORD"] = std::make_unique<SingleDataElementW>(L"'quoted'");
  ListDataElement list;
  list.mElements.push_back(std::make_unique<SingleDataElementW>(L"1"));
  list.mElements.push_back(std::make_unique<SingleDataElementW>(L"0x10"));
  parser.mDefines[L"NUMS"] = std::make_unique<ListDataElement>(list);

  std::wstring text;
  EXPECT_TRUE(parser.ReadString(SingleDataElementW(L"word"), text));
  EXPECT_EQ(text, L"quoted");
  // A word without a define is read as its own text, whereas ResolveValues below treats it as an
  // error.
  EXPECT_TRUE(parser.ReadString(SingleDataElementW(L"bare"), text));
  EXPECT_EQ(text, L"bare");
  std::vector<int> ints;
  EXPECT_TRUE(parser.ReadInts(SingleDataElementW(L"Nums"), ints));
  EXPECT_EQ(ints, (std::vector<int>{1, 16}));

  ListDataElement source;
  ASSERT_TRUE(parser.Tokenize(L"(word, unknown)", source, false));
  ListDataElement resolved;
  EXPECT_FALSE(parser.ResolveValues(static_cast<ListDataElement&>(*source.mElements[0]), resolved));
  EXPECT_EQ(parser.mErrorText, L"Unable to Dereference \"unknown\"");
  // What was resolved before the failure stays in the output, with its quotes still on.
  ASSERT_EQ(resolved.mElements.size(), 1u);
  EXPECT_EQ(DescParserW::ElementToText(*resolved.mElements[0]), L"'quoted'");
}

TEST(DescNumbers, ParseInteger) {
  // A minus goes before a bare x, so -x10 is -16 while -0x10 is refused. Values wrap at 32 bits:
  // 4294967297 is 2^32 + 1 and gives 1.
  const struct {
    const wchar_t* text;
    bool ok;
    int value;
  } cases[] = {
      {L"12", true, 12},
      {L"-7", true, -7},
      {L"0x1F", true, 31},
      {L"0XfF", true, 255},
      {L"-x10", true, -16},
      {L"0x", true, 0},
      {L"+5", false, 0},
      {L"1.5", false, 0},
      {L"x5", false, 0},
      {L"-0x10", false, 0},
      {L"", false, 0},
      {L"4294967297", true, 1},
      {L"-2147483648", true, INT32_MIN},
  };
  for (const auto& c : cases) {
    // The starting 99 shows that a failed parse still writes 0.
    int value = 99;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(DescNumbers, ParseReal) {
  double value = 1;
  EXPECT_TRUE(ParseReal(L"-2.25", value));
  EXPECT_DOUBLE_EQ(value, -2.25);
  // A lone point counts as 0 and replaces the -2.25 from before. Exponents and a leading plus are
  // refused.
  EXPECT_TRUE(ParseReal(L".", value));
  EXPECT_EQ(value, 0);
  for (const wchar_t* bad : {L"", L"1.2.3", L"1e5", L"+1"}) {
    EXPECT_FALSE(ParseReal(bad, value)) << bad;
    EXPECT_EQ(value, 0);
  }
}

}  // namespace
}  // namespace Lark
