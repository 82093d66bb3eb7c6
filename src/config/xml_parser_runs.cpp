// The parser's steps over runs of plain ASCII bytes, read in place (see
// xml_parser_bytes.h).
#include <algorithm>
#include <string_view>

#include "config/xml_parser.h"
#include "config/xml_parser_bytes.h"
#include "config/xml_parser_scan.h"

namespace Lark {

using namespace std::string_view_literals;

// Widens the bytes from `from` up to the first that has a bit of `ends`
// onto the text and returns that byte. Line feeds are counted, and an '&'
// sets the flag.
const char* XMLParser::CopyRun(const char* from, std::uint8_t ends, std::wstring& text, bool& ampersand) {
  std::uint8_t seen = 0;
  const char* const p = xml_bytes::RunEnd(from, ends, seen);
  xml_bytes::AppendWide(text, from, static_cast<std::size_t>(p - from));
  if ((seen & xml_bytes::holds_ampersand) != 0) ampersand = true;
  if ((seen & xml_bytes::holds_line) != 0) mLineNum += static_cast<std::int32_t>(std::count(from, p, '\n'));
  return p;
}

// White space between items, which is dropped: the first byte after it.
const char* XMLParser::SkipBetweenItems(const char* p) {
  for (;; ++p) {
    const xml_bytes::ByteClass kind = xml_bytes::ClassOf(*p);
    if (kind == xml_bytes::byte_line) {
      ++mLineNum;
    } else if (kind != xml_bytes::byte_space && kind != xml_bytes::byte_skipped) {
      return p;
    }
  }
}

XMLParser::Step XMLParser::TakeRun(Scan& scan) {
  const char* p = mBytes.data() + mPos;
  switch (scan.type()) {
    case XMLElement::TYPE_NONE:
      // A '<' starts a tag.
      p = SkipBetweenItems(p);
      if (*p == '<') {
        scan.type() = XMLElement::TYPE_START;
        Leave(p + 1);
        return TakeTagRun(scan);
      }
      Leave(p);
      // Anything else ordinary starts a text.
      if ((xml_bytes::RunBitsOf(*p) & xml_bytes::ends_word) == 0) {
        scan.type() = XMLElement::TYPE_TEXT;
        return TakeWordsRun(scan);
      }
      return Step::more;
    case XMLElement::TYPE_COMMENT: {
      // Only a '>' can end the comment.
      bool ampersand = false;
      p = CopyRun(p, xml_bytes::ends_comment, scan.element.mInstruction, ampersand);
      while (xml_bytes::ClassOf(*p) == xml_bytes::byte_skipped)
        p = CopyRun(p + 1, xml_bytes::ends_comment, scan.element.mInstruction, ampersand);
      Leave(p);
      return Step::more;
    }
    case XMLElement::TYPE_START:
      return TakeTagRun(scan);
    case XMLElement::TYPE_TEXT:
    case XMLElement::TYPE_END:
      if (!scan.in_quote) return TakeWordsRun(scan);
      // Inside a quotation everything but the closing quote is ordinary.
      if (!scan.has_space) {
        p = CopyRun(p, xml_bytes::ends_quoted, scan.value(), scan.value_ampersand);
        while (xml_bytes::ClassOf(*p) == xml_bytes::byte_skipped)
          p = CopyRun(p + 1, xml_bytes::ends_quoted, scan.value(), scan.value_ampersand);
        Leave(p);
      }
      return Step::more;
    default:
      return Step::more;
  }
}

// A start tag's name, attributes and quotes up to and with the '>'.
XMLParser::Step XMLParser::TakeTagRun(Scan& scan) {
  const char* p = mBytes.data() + mPos;
  for (;;) {
    const char c = *p;
    const xml_bytes::ByteClass kind = xml_bytes::ClassOf(c);
    if (c == '"') {
      scan.in_quote = !scan.in_quote;
      if (!scan.in_quote) scan.got_end_quote = true;
      ++p;
    } else if (kind == xml_bytes::byte_skipped) {
      ++p;
    } else if (kind == xml_bytes::byte_decoded) {
      break;
    } else if (scan.in_quote || kind == xml_bytes::byte_plain) {
      // The first character settles where the run goes (it may start or
      // commit an attribute; it is never an '=' that Settle drops), the
      // rest follow it there. It never ends the run itself.
      Settle(scan, static_cast<wchar_t>(c));
      const Scan::Target target = scan.target();
      p = CopyRun(p, scan.in_quote ? xml_bytes::ends_quoted : xml_bytes::ends_name, target.text, target.ampersand);
      if (*p == '=' && scan.doing_attribute && !scan.in_quote) p = TakeValue(scan, p);
    } else if (kind == xml_bytes::byte_sign) {
      if (c != '=' && scan.value().empty()) {
        // A '/' before the name makes an end tag; a '?' an instruction,
        // read character by character.
        if (c != '/') break;
        scan.type() = XMLElement::TYPE_END;
        Leave(p + 1);
        return TakeWordsRun(scan);
      }
      AddOrdinary(scan, static_cast<wchar_t>(c));
      ++p;
    } else if (kind == xml_bytes::byte_space || kind == xml_bytes::byte_line) {
      // After "!--" white space makes the tag a comment.
      if (scan.value() == L"!--"sv) break;
      if (!scan.value().empty()) scan.has_space = true;
      if (kind == xml_bytes::byte_line) ++mLineNum;
      ++p;
    } else {
      if (c != '>') break;
      Leave(p + 1);
      return CloseTag(scan);
    }
  }
  Leave(p);
  return Step::more;
}

// An attribute's name just read, at its '=': the '=' starts the value and
// a quoted value is read whole, as the characters one by one would be.
const char* XMLParser::TakeValue(Scan& scan, const char* p) {
  scan.in_attribute_value = true;
  scan.got_end_quote = false;
  if (*++p != '"') return p;
  scan.in_quote = true;
  p = CopyRun(p + 1, xml_bytes::ends_quoted, *scan.attribute_value, scan.attribute_ampersand);
  if (*p != '"') return p;
  scan.in_quote = false;
  scan.got_end_quote = true;
  return p + 1;
}

// Words of a text or an end tag, white space between them kept as one
// blank, up to the '<' after a text or with the '>' of an end tag.
XMLParser::Step XMLParser::TakeWordsRun(Scan& scan) {
  std::wstring& value = scan.value();
  const char* const from = mBytes.data() + mPos;
  std::uint8_t seen = 0;
  const char* const p = xml_bytes::TextEnd(from, mBytes.data() + mBytes.size(), seen);
  // Written in place: each blank stands for white space read, but for one
  // owed from before.
  const std::size_t had = value.size();
  value.resize(had + static_cast<std::size_t>(p - from) + 1);
  wchar_t* const begin = value.data();
  wchar_t* out = begin + had;
  bool has_text = had != 0;
  bool has_space = scan.has_space;
  // Between the words there are white space and carriage returns alone.
  for (const char* at = from; at != p;) {
    if ((xml_bytes::RunBitsOf(*at) & xml_bytes::ends_word) != 0) {
      if (*at != '\r' && has_text) has_space = true;
      ++at;
      continue;
    }
    if (has_space) *out++ = L' ';
    has_space = false;
    has_text = true;
    do {
      *out++ = static_cast<wchar_t>(static_cast<unsigned char>(*at++));
    } while (at != p && (xml_bytes::RunBitsOf(*at) & xml_bytes::ends_word) == 0);
  }
  value.resize(static_cast<std::size_t>(out - begin));
  scan.has_space = has_space;
  if ((seen & xml_bytes::holds_ampersand) != 0) scan.value_ampersand = true;
  if ((seen & xml_bytes::holds_line) != 0) mLineNum += static_cast<std::int32_t>(std::count(from, p, '\n'));
  if (*p == '>' && scan.type() == XMLElement::TYPE_END) {
    Leave(p + 1);
    return CloseTag(scan);
  }
  Leave(p);
  // A '<' ends a text; left unread, it starts the next item as if pushed back.
  if (*p == '<' && scan.type() == XMLElement::TYPE_TEXT) return Step::done;
  return Step::more;
}

}  // namespace Lark
