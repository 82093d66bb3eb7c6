/*
 * Checks both forms of entity decoding against one table, and that an encoded text decodes to
 * itself.
 */
#include "config/xml_entities.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

TEST(XmlEntities, DecodeReplacesEverythingUpToTheNextSemicolon) {
  struct Case {
    const wchar_t* text;
    const wchar_t* decoded;
  };
  // An entity runs from an ampersand to the next semicolon, whatever lies between: in "a & b; c"
  // the part "& b;" is one unknown entity and becomes "&".
  const Case cases[] = {
      {L"&lt;&gt;&amp;&quot;&apos;", L"<>&\"'"},
      {L"a&nbsp;b&cr;c", L"a b\nc"},
      {L"&#65; &unknown;", L"& &"},
      {L"a & b; c", L"a & c"},
      {L"&a&lt;", L"&"},
      {L"no end &amp", L"no end &amp"},
      {L";&", L";&"},
      {L"", L""},
      {L"x&amp;&lt;y&gt;&zz;&", L"x&<y>&&"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeXmlEntities(c.text), c.decoded) << c.text;
    std::wstring in_place = c.text;
    DecodeXmlEntitiesInPlace(in_place);
    EXPECT_EQ(in_place, c.decoded) << c.text;
  }
}

TEST(XmlEntities, EncodedTextDecodesBackUnchanged) {
  // The text already holds "&lt;", whose ampersand must be encoded too, or decoding would give
  // "<".
  const std::string text = "a&b<c>d\"e'f; &lt;";
  EXPECT_EQ(EncodeXmlEntities(text), "a&amp;b&lt;c&gt;d&quot;e&apos;f; &amp;lt;");
  std::wstring wide(text.begin(), text.end());
  std::string encoded = EncodeXmlEntities(text);
  EXPECT_EQ(DecodeXmlEntities(std::wstring(encoded.begin(), encoded.end())), wide);
}

}  // namespace
}  // namespace Lark
