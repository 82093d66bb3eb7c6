#include "config/xml_parser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "config/xml_entities.h"
#include "config/xml_parser_scan.h"
#include "config/xml_parser_space.h"
#include "pak/pak_functions.h"

namespace Lark {

using namespace std::string_view_literals;

namespace {

// Whether "</" + name + ">" reads as an end tag of that very name: no
// character of the name is markup, white space or a control character.
bool ReadsBackAsItIs(const std::wstring& name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) {
    return c > 0x20 && c != L'"' && c != L'<' && c != L'>' && (c < 0x7F || !IsXmlSpace(c));
  });
}

bool EndsWith(const std::wstring& text, const wchar_t* tail, std::size_t length) {
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// A decoded value above the last code point keeps its low 16 bits, as the
// framework's 16-bit characters did.
wchar_t Character(std::uint32_t value) { return static_cast<wchar_t>(value <= 0x10FFFF ? value : value & 0xFFFF); }

}  // namespace

XMLElement::XMLElement(const XMLElement& other)
    : mType(other.mType),
      mSection(other.mSection),
      mValue(other.mValue),
      mInstruction(other.mInstruction),
      mAttributes(other.mAttributes) {
  for (const AttributeMap::value_type* entry : other.mAttributeOrder) {
    mAttributeOrder.push_back(&*mAttributes.find(entry->first));
  }
}

XMLElement& XMLElement::operator=(const XMLElement& other) {
  if (this != &other) {
    XMLElement copy(other);
    mType = copy.mType;
    mSection = std::move(copy.mSection);
    mValue = std::move(copy.mValue);
    mInstruction = std::move(copy.mInstruction);
    // Moving the attributes keeps their entries where they are, so the
    // order's pointers stay valid.
    mAttributes = std::move(copy.mAttributes);
    mAttributeOrder = std::move(copy.mAttributeOrder);
  }
  return *this;
}

XMLParser::~XMLParser() { Close(); }

void XMLParser::Close() {
  mBytes.clear();
  mBytes.shrink_to_fit();
  mPos = 0;
  mOpen = false;
  mPushedBack.clear();
  mClosePending = false;
}

void XMLParser::Fail(const std::wstring& text) {
  mHasFailed = true;
  mErrorText = text;
}

void XMLParser::FailOverLimit(const std::wstring& text) {
  Fail(text);
  mOverLimit = true;
}

std::wstring XMLParser::WideName(const std::string& file_name) {
  std::wstring name;
  for (const char c : file_name) name += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return name;
}

bool XMLParser::RefuseTooLarge(const std::string& file_name) {
  mLineNum = 0;
  FailOverLimit(L"File larger than 64 MiB: " + WideName(file_name));
  return false;
}

bool XMLParser::OpenFile(const std::string& file_name) {
  Close();
  mOverLimit = false;
  PakFile* file = PakFOpen(file_name.c_str(), "r");
  if (file == nullptr) {
    mLineNum = 0;
    Fail(L"Unable to open file " + WideName(file_name));
    return false;
  }
  PakFSeek(file, 0, SEEK_END);
  const std::int64_t size = PakFTell(file);
  PakFSeek(file, 0, SEEK_SET);
  if (size > static_cast<std::int64_t>(max_xml_file_size)) {
    PakFClose(file);
    return RefuseTooLarge(file_name);
  }
  // Read whole, one byte past the limit to tell a file that exceeds it
  // (one too large for the size above to tell).
  std::string bytes;
  char piece[64 * 1024];
  for (std::int32_t n; bytes.size() <= max_xml_file_size && (n = PakFRead(piece, 1, sizeof piece, file)) > 0;) {
    bytes.append(piece, static_cast<std::size_t>(n));
  }
  PakFClose(file);
  if (bytes.size() <= max_xml_file_size && size > 0 && bytes.size() < static_cast<std::uint64_t>(size)) {
    mLineNum = 0;
    Fail(L"Unable to read file " + WideName(file_name));
    return false;
  }
  return Open(file_name, std::move(bytes), size);
}

bool XMLParser::OpenBytes(const std::string& file_name, std::string bytes) {
  Close();
  mOverLimit = false;
  const auto size = static_cast<std::int64_t>(bytes.size());
  return Open(file_name, std::move(bytes), size);
}

bool XMLParser::Open(const std::string& file_name, std::string bytes, std::int64_t file_size) {
  if (bytes.size() > max_xml_file_size) return RefuseTooLarge(file_name);
  mBytes = std::move(bytes);
  mPos = 0;
  mOpen = true;
  mEncoding = Encoding::single_byte;
  if (file_size > 1) {
    const int first = GetByte();
    const int second = GetByte();
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
      mEncoding = Encoding::utf16;
    } else if (file_size > 2 && first == 0xEF && second == 0xBB && GetByte() == 0xBF) {
      mEncoding = Encoding::utf8;
    }
    // The readers see the byte-order mark themselves.
    mPos = 0;
  }
  mFileName = file_name;
  mSection.clear();
  mErrorText.clear();
  mLineNum = 1;
  mHasFailed = false;
  mDepth = 0;
  mFirstChar = true;
  mByteSwap = false;
  return true;
}

int XMLParser::GetByte() {
  while (mPos < mBytes.size()) {
    const int c = static_cast<unsigned char>(mBytes[mPos++]);
    if (c != '\r') return c;
  }
  return pak_eof;
}

int XMLParser::GetUnit() {
  while (mBytes.size() - mPos >= 2) {
    const int unit = static_cast<unsigned char>(mBytes[mPos]) | (static_cast<unsigned char>(mBytes[mPos + 1]) << 8);
    mPos += 2;
    if (unit != '\r') return unit;
  }
  return pak_weof;
}

XMLParser::Read XMLParser::ReadChar(wchar_t& c) {
  switch (mEncoding) {
    case Encoding::utf8:
      return ReadUtf8(c);
    case Encoding::utf16:
      return ReadUtf16(c);
    case Encoding::single_byte:
      break;
  }
  return ReadSingleByte(c);
}

XMLParser::Read XMLParser::ReadSingleByte(wchar_t& c) {
  const int byte = GetByte();
  if (byte == pak_eof) return Read::end;
  c = static_cast<wchar_t>(byte);
  return Read::ok;
}

XMLParser::Read XMLParser::ReadUtf8(wchar_t& c) {
  static constexpr std::uint32_t masks[] = {0x00C0, 0x00E0, 0x00F0, 0x00F8, 0x00FC};
  for (;;) {
    const int lead = GetByte();
    if (lead == pak_eof) return Read::end;
    if (lead < 0x80) {
      c = static_cast<wchar_t>(lead);
      return Read::ok;
    }
    if ((lead & 0xC0) != 0xC0) return Read::invalid;
    int count = -1;
    std::uint32_t mask = 0;
    for (int n = 0; n < 5; ++n) {
      if ((static_cast<std::uint32_t>(lead) & masks[n]) == ((masks[n] << 1) & masks[n])) {
        count = n;
        mask = masks[n];
        break;
      }
    }
    if (count <= 0) return Read::invalid;
    std::uint32_t value = static_cast<std::uint32_t>(lead) & ~mask;
    int second = 0;
    for (int i = 0; i < count; ++i) {
      const int next = GetByte();
      if (next == pak_eof || (next & 0xC0) != 0x80) return Read::invalid;
      if (i == 0) second = next;
      value = (value << 6) | static_cast<std::uint32_t>(next & 0x3F);
    }
    const bool overlong = (count == 1 && (lead & 0x3E) == 0) ||
                          (count == 2 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                          (count == 3 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                          (count == 4 && (lead & 0x07) == 0 && (second & 0x38) == 0);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) {
      return Read::invalid;
    }
    if (value == 0xFEFF && mFirstChar) {
      mFirstChar = false;
      continue;
    }
    c = Character(value);
    return Read::ok;
  }
}

int XMLParser::ReadUnit() {
  const int unit = GetUnit();
  if (unit == pak_weof || !mByteSwap) return unit;
  return ((unit & 0xFF) << 8) | (unit >> 8);
}

XMLParser::Read XMLParser::ReadUtf16(wchar_t& c) {
  for (;;) {
    const int unit = ReadUnit();
    if (unit == pak_weof) return Read::end;
    if (mFirstChar) {
      mFirstChar = false;
      if (unit == 0xFEFF) continue;
      if (unit == 0xFFFE) {
        mByteSwap = true;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = ReadUnit();
      if (low == pak_weof || low < 0xDC00 || low > 0xDFFF) return Read::end;
      c = Character(0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                    (static_cast<std::uint32_t>(low) - 0xDC00));
      return Read::ok;
    }
    c = static_cast<wchar_t>(unit);
    return Read::ok;
  }
}

// Stores the attribute read so far and starts the next one.
void XMLParser::CommitAttribute(Scan& scan) {
  StoreAttribute(scan);
  scan.in_attribute_value = false;
}

bool XMLParser::NextElement(XMLElement* element) {
  for (;;) {
    ClearElement(*element);
    const bool read = ReadItem(*element);
    // Also after an error: the item holds what was read.
    ListAttributes(*element);
    if (!read) return false;
    // Comments are skipped.
    if (element->mType != XMLElement::TYPE_COMMENT) return true;
  }
}

void XMLParser::ClearElement(XMLElement& element) {
  element.mType = XMLElement::TYPE_NONE;
  element.mSection = mSection;
  // The value and the entries keep their strings, to be written over.
  element.mAttributes.Clear();
  element.mAttributeOrder.clear();
  element.mInstruction.clear();
  mOrder.clear();
}

bool XMLParser::ReadItem(XMLElement& element) {
  if (mClosePending) {
    // Reading "</", the name and ">" would give this item.
    mClosePending = false;
    element.mType = XMLElement::TYPE_END;
    element.mValue.swap(mPendingEnd);
    if (!EndEndTag(element.mValue)) return false;
    if (mPendingAmpersand) DecodeXmlEntitiesInPlace(element.mValue);
    return true;
  }
  const bool runs = mEncoding != Encoding::utf16;
  if (runs && mPushedBack.empty()) {
    const Step step = TakeCommonTag(element);
    if (step != Step::more) return step == Step::done;
  }
  element.mValue.clear();
  Scan scan(element);
  for (Step step = Step::more; step != Step::done;) {
    if (runs && mPushedBack.empty()) {
      step = TakeRun(scan);
      if (step == Step::failed) return false;
      if (step == Step::done) break;
    }
    wchar_t c;
    if (!NextChar(c, element.mType)) return false;
    step = Consume(scan, c);
    if (step == Step::failed) return false;
  }
  FinishElement(scan);
  return true;
}

void XMLParser::ListAttributes(XMLElement& element) {
  element.mAttributes.OrderByName(mRecentOrders);
  for (const std::uint32_t place : mOrder) {
    element.mAttributeOrder.push_back(&element.mAttributes.Entry(element.mAttributes.Kept(place)));
  }
}

// The next character, pushed-back ones first; false at the end of the input
// (an error when it cuts an element short) or on a character the encoding
// does not allow.
bool XMLParser::NextChar(wchar_t& c, std::int32_t type) {
  if (!mPushedBack.empty()) {
    c = mPushedBack.back();
    mPushedBack.pop_back();
  } else {
    const Read read = mOpen ? ReadChar(c) : Read::end;
    if (read != Read::ok) {
      if (read == Read::invalid) Fail(L"Illegal Character");
      if (type != XMLElement::TYPE_NONE) Fail(L"Unexpected End of File");
      return false;
    }
  }
  if (c == L'\n') ++mLineNum;
  return true;
}

XMLParser::Step XMLParser::Consume(Scan& scan, wchar_t c) {
  const std::int32_t type = scan.type();
  if (type == XMLElement::TYPE_COMMENT) return ScanComment(scan.element, c);
  if (type == XMLElement::TYPE_INSTRUCTION) return ScanInstruction(scan, c);

  if (c == L'"') {
    scan.in_quote = !scan.in_quote;
    if (!scan.in_quote) scan.got_end_quote = true;
    // Quotes are kept only in texts.
    if (type != XMLElement::TYPE_NONE && type != XMLElement::TYPE_TEXT) return Step::more;
  } else if (scan.in_quote) {
    // Every other character of a quotation is ordinary.
  } else if (c == L'<') {
    return OpenTag(scan, c);
  } else if (c == L'>') {
    return CloseTag(scan);
  } else if (c == L'/' && type == XMLElement::TYPE_START && scan.value().empty()) {
    scan.type() = XMLElement::TYPE_END;
    return Step::more;
  } else if (c == L'?' && type == XMLElement::TYPE_START && scan.value().empty()) {
    scan.type() = XMLElement::TYPE_INSTRUCTION;
    return Step::more;
  } else if (IsXmlSpace(c)) {
    if (!scan.value().empty()) scan.has_space = true;
    if (type == XMLElement::TYPE_START && scan.value() == L"!--"sv) scan.type() = XMLElement::TYPE_COMMENT;
    return Step::more;
  } else if (c < 0x21) {
    Fail(L"Illegal Character");
    return Step::failed;
  }
  AddOrdinary(scan, c);
  return Step::more;
}

XMLParser::Step XMLParser::ScanComment(XMLElement& element, wchar_t c) {
  element.mInstruction += c;
  if (c != L'>' || !EndsWith(element.mInstruction, L"-->", 3)) return Step::more;
  element.mInstruction.resize(element.mInstruction.size() - 3);
  return Step::done;
}

// The target name goes to the value, the rest to the instruction text.
XMLParser::Step XMLParser::ScanInstruction(Scan& scan, wchar_t c) {
  XMLElement& element = scan.element;
  if (c == L'&') scan.value_ampersand = true;
  std::wstring& target = element.mInstruction.empty() && !IsXmlSpace(c) ? element.mValue : element.mInstruction;
  target += c;
  if (c != L'>' || !EndsWith(target, L"?>", 2)) return Step::more;
  target.resize(target.size() - 2);
  return Step::done;
}

XMLParser::Step XMLParser::OpenTag(Scan& scan, wchar_t c) {
  if (scan.type() == XMLElement::TYPE_TEXT) {
    // The '<' ends the text and starts the next element.
    mPushedBack.push_back(c);
    return Step::done;
  }
  if (scan.type() == XMLElement::TYPE_NONE) {
    scan.type() = XMLElement::TYPE_START;
    return Step::more;
  }
  Fail(L"Unexpected '<'");
  return Step::failed;
}

XMLParser::Step XMLParser::CloseTag(Scan& scan) {
  if (scan.type() == XMLElement::TYPE_START) return EndStartTag(scan) ? Step::done : Step::failed;
  if (scan.type() == XMLElement::TYPE_END) return EndEndTag(scan.value()) ? Step::done : Step::failed;
  Fail(L"Unexpected '>'");
  return Step::failed;
}

// The '>' of a start tag: the last attribute is stored, a self-closing tag
// queues its own end tag, and the element is entered; false when that
// would nest it too deep.
bool XMLParser::EndStartTag(Scan& scan) {
  if (mDepth >= max_xml_depth) {
    FailOverLimit(L"Elements nested deeper than 256 in file " + WideName(mFileName));
    return false;
  }
  std::wstring& value = scan.value();
  XMLAttributes& attributes = scan.element.mAttributes;
  scan.got_end_quote = false;
  bool self_closing = false;
  const bool last_attribute = !scan.key->empty() && *scan.key != L"/"sv;
  if (!last_attribute) {
    self_closing = !scan.key->empty();
    if (!value.empty() && value.back() == L'/') {
      value.pop_back();
      self_closing = true;
    }
  } else {
    // A value ending in '/' closes the element.
    const bool ampersand = scan.attribute_ampersand;
    const std::uint32_t place = StoreAttribute(scan);
    std::wstring& stored = attributes.Entry(place).second;
    if (!stored.empty() && stored.back() == L'/') {
      // Stored again without the slash, decoded once more, and listed again.
      stored.pop_back();
      if (ampersand) DecodeXmlEntitiesInPlace(stored);
      mOrder.push_back(place);
      self_closing = true;
    }
  }
  if (self_closing) {
    if (ReadsBackAsItIs(value)) {
      mPendingEnd.assign(value);
      mPendingAmpersand = scan.value_ampersand;
      mClosePending = true;
    } else {
      // Read next: "</", the tag name, ">".
      mPushedBack.push_back(L'>');
      mPushedBack.insert(mPushedBack.end(), value.rbegin(), value.rend());
      mPushedBack.push_back(L'/');
      mPushedBack.push_back(L'<');
    }
    scan.key->clear();
  }
  if (!mSection.empty()) mSection += L'/';
  mSection += value;
  ++mDepth;
  return true;
}

// The '>' of an end tag: it must close the innermost open element.
bool XMLParser::EndEndTag(const std::wstring& name) {
  const std::size_t slash = mSection.rfind(L'/');
  if (slash == std::wstring::npos && mSection.empty()) {
    Fail(L"Unexpected End");
    return false;
  }
  const std::size_t open_begin = slash == std::wstring::npos ? 0 : slash + 1;
  if (std::wstring_view(mSection).substr(open_begin) != name) {
    Fail(L"End '" + name + L"' Doesn't Match Start '" + mSection.substr(open_begin) + L"'");
    return false;
  }
  mSection.erase(slash == std::wstring::npos ? 0 : slash);
  if (mDepth > 0) --mDepth;
  return true;
}

// A character that is not markup: part of a text, or of a start tag's name,
// attribute name or attribute value.
void XMLParser::AddOrdinary(Scan& scan, wchar_t c) {
  if (!Settle(scan, c)) return;
  const Scan::Target target = scan.target();
  target.text += c;
  if (c == L'&') target.ampersand = true;
}

// What an ordinary character does to the state before it is kept; false
// when it is not kept (the '=' that starts an attribute's value).
bool XMLParser::Settle(Scan& scan, wchar_t c) {
  if (scan.type() == XMLElement::TYPE_NONE) scan.type() = XMLElement::TYPE_TEXT;
  if (scan.has_space) EndSpace(scan, c);
  if (scan.type() == XMLElement::TYPE_START && scan.doing_attribute && c == L'=' && !scan.in_quote) {
    scan.in_attribute_value = true;
    scan.got_end_quote = false;
    return false;
  }
  return true;
}

// White space before an ordinary character: one blank in a text or an end
// tag; in a start tag it starts the first attribute or ends the last one.
void XMLParser::EndSpace(Scan& scan, wchar_t c) {
  scan.has_space = false;
  if (scan.type() != XMLElement::TYPE_START) {
    scan.value() += L' ';
  } else if (!scan.doing_attribute) {
    scan.doing_attribute = true;
    scan.in_attribute_value = false;
  } else if (!scan.in_attribute_value) {
    if (c != L'=') CommitAttribute(scan);
  } else if (!scan.attribute_value->empty() || scan.got_end_quote) {
    CommitAttribute(scan);
  }
}

void XMLParser::FinishElement(Scan& scan) {
  if (!scan.key->empty()) StoreAttribute(scan);
  if (scan.value_ampersand) DecodeXmlEntitiesInPlace(scan.value());
}

}  // namespace Lark
