// Tags of the most common shapes, read whole straight from their bytes:
// what the parser's steps would make of them, in fewer steps.
#include <algorithm>

#include "config/xml_entities.h"
#include "config/xml_parser.h"
#include "config/xml_parser_bytes.h"
#include "config/xml_parser_scan.h"

namespace Lark {

// The next item when it is a start tag whose name and attribute names are
// plain, each attribute after white space with "=\"" right after its name
// and a value of plain ASCII up to its closing quote, ending with '>' or
// "/>"; or an end tag of one word right before its '>'. Otherwise
// Step::more, with only the white space before the item read.
XMLParser::Step XMLParser::TakeCommonTag(XMLElement& element) {
  const char* const p = SkipBetweenItems(mBytes.data() + mPos);
  Leave(p);
  if (*p != '<') return Step::more;
  if (p[1] == '/') return TakeEndTag(element, p + 2);
  // "<!--" starts a comment.
  if (xml_bytes::ClassOf(p[1]) == xml_bytes::byte_plain && p[1] != '!') return TakeStartTag(element, p + 1);
  return Step::more;
}

XMLParser::Step XMLParser::TakeStartTag(XMLElement& element, const char* name) {
  XMLAttributes& attributes = element.mAttributes;
  const char* const limit = mBytes.data() + mBytes.size();
  std::uint8_t seen = 0;
  const char* p = xml_bytes::RunEnd(name, xml_bytes::ends_name, seen);
  xml_bytes::AssignWide(element.mValue, name, static_cast<std::size_t>(p - name));
  // Each attribute is stored when the next starts; the last stays for the
  // tag's end, which stores it as the character steps do.
  Scan scan(element, Scan::Reusing{});
  scan.value_ampersand = (seen & xml_bytes::holds_ampersand) != 0;
  bool pending = false;
  std::int32_t lines = 0;
  for (;;) {
    // White space before what comes next (mostly one blank); carriage
    // returns are skipped as if they were not there.
    bool spaced = *p == ' ';
    if (spaced) ++p;
    for (;; ++p) {
      const xml_bytes::ByteClass kind = xml_bytes::ClassOf(*p);
      if (kind == xml_bytes::byte_line) {
        ++lines;
      } else if (kind != xml_bytes::byte_space && kind != xml_bytes::byte_skipped) {
        break;
      }
      spaced = spaced || kind != xml_bytes::byte_skipped;
    }
    if (*p == '>') {
      if (!pending) scan.key->clear();
      ++p;
      break;
    }
    if (*p == '/' && p[1] == '>') {
      if (spaced) {
        // The '/' is read as an attribute of that name.
        if (pending) StoreAttribute(scan);
        xml_bytes::AssignWide(*scan.key, "/", 1);
      } else {
        // The '/' is read onto the last value or the name, and the tag's
        // end takes it off again.
        if (!pending) scan.key->clear();
        (pending ? *scan.attribute_value : element.mValue).push_back(L'/');
      }
      p += 2;
      break;
    }
    const char* key_end = nullptr;
    const char* value_end = nullptr;
    std::uint8_t key_seen = 0;
    std::uint8_t value_seen = 0;
    if (spaced && xml_bytes::ClassOf(*p) == xml_bytes::byte_plain) {
      key_end = xml_bytes::RunEnd(p, xml_bytes::ends_name, key_seen);
      if (key_end[0] == '=' && key_end[1] == '"') value_end = xml_bytes::QuotedEnd(key_end + 2, limit, value_seen);
    }
    if (value_end == nullptr || *value_end != '"') {
      // Any other shape: the character steps read the tag from its '<'.
      attributes.Clear();
      mOrder.clear();
      return Step::more;
    }
    if (pending) StoreAttribute(scan);
    xml_bytes::AssignWide(*scan.key, p, static_cast<std::size_t>(key_end - p));
    scan.key_ampersand = (key_seen & xml_bytes::holds_ampersand) != 0;
    const char* const value = key_end + 2;
    xml_bytes::AssignWide(*scan.attribute_value, value, static_cast<std::size_t>(value_end - value));
    scan.attribute_ampersand = (value_seen & xml_bytes::holds_ampersand) != 0;
    if ((value_seen & xml_bytes::holds_line) != 0)
      lines += static_cast<std::int32_t>(std::count(value, value_end, '\n'));
    pending = true;
    p = value_end + 1;
  }
  mLineNum += lines;
  element.mType = XMLElement::TYPE_START;
  Leave(p);
  if (!EndStartTag(scan)) return Step::failed;
  // The attributes are all stored: what FinishElement does besides.
  if (scan.value_ampersand) DecodeXmlEntitiesInPlace(element.mValue);
  return Step::done;
}

XMLParser::Step XMLParser::TakeEndTag(XMLElement& element, const char* name) {
  std::uint8_t seen = 0;
  const char* const end = xml_bytes::RunEnd(name, xml_bytes::ends_word, seen);
  if (*end != '>' || end == name) return Step::more;
  element.mType = XMLElement::TYPE_END;
  xml_bytes::AssignWide(element.mValue, name, static_cast<std::size_t>(end - name));
  Leave(end + 1);
  if (!EndEndTag(element.mValue)) return Step::failed;
  if ((seen & xml_bytes::holds_ampersand) != 0) DecodeXmlEntitiesInPlace(element.mValue);
  return Step::done;
}

}  // namespace Lark
