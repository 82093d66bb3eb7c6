#include "config/xml_parser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "config/xml_entities.h"
#include "pak/pak_functions.h"

namespace Lark {

using namespace std::string_view_literals;

namespace {

// White space as Unicode's White_Space property has it, so that parsing does
// not depend on the process's locale.
bool IsSpace(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether "</" + name + ">" reads as an end tag of that very name: no
// character of the name is markup, white space or a control character.
bool ReadsBackAsItIs(const std::wstring& name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) {
    return c > 0x20 && c != L'"' && c != L'<' && c != L'>' && (c < 0x7F || !IsSpace(c));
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

// The state of the tag or text being read. The attribute being read is
// the spare entry of the item's attributes.
struct XMLParser::Scan {
  explicit Scan(XMLElement& item) : element(item) { NextAttribute(); }

  XMLElement& element;
  std::wstring* key = nullptr;
  std::wstring* attribute_value = nullptr;
  bool in_quote = false;
  bool got_end_quote = false;
  bool has_space = false;
  bool doing_attribute = false;
  bool in_attribute_value = false;
  // Whether an '&' went into the string: only then can its entities need
  // decoding.
  bool key_ampersand = false;
  bool attribute_ampersand = false;
  bool value_ampersand = false;

  std::int32_t& type() { return element.mType; }
  std::wstring& value() { return element.mValue; }
  void NextAttribute() {
    XMLAttributes::value_type& spare = element.mAttributes.Spare();
    key = &spare.first;
    attribute_value = &spare.second;
  }

  // Where an ordinary character goes in the state reached.
  struct Target {
    std::wstring& text;
    bool& ampersand;
  };
  Target target() {
    if (type() != XMLElement::TYPE_START || !doing_attribute) return {value(), value_ampersand};
    if (in_attribute_value) return {*attribute_value, attribute_ampersand};
    return {*key, key_ampersand};
  }
};

// Stores the attribute read so far and starts the next one.
void XMLParser::CommitAttribute(Scan& scan) {
  StoreAttribute(scan);
  scan.in_attribute_value = false;
}

// Decodes and stores the attribute read so far; the next one is read into
// emptied strings. Returns the stored entry's place.
std::uint32_t XMLParser::StoreAttribute(Scan& scan) {
  if (scan.key_ampersand) DecodeXmlEntitiesInPlace(*scan.key);
  if (scan.attribute_ampersand) DecodeXmlEntitiesInPlace(*scan.attribute_value);
  scan.key_ampersand = false;
  scan.attribute_ampersand = false;
  const bool listed = !(scan.key->size() == 1 && (*scan.key)[0] == L'/');
  const std::uint32_t place = scan.element.mAttributes.Commit();
  if (listed) mOrder.push_back(place);
  scan.NextAttribute();
  return place;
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
  element.mValue.clear();
  // The entries keep their strings for the next attributes.
  element.mAttributes.Clear();
  element.mAttributeOrder.clear();
  element.mInstruction.clear();
  mOrder.clear();
}

bool XMLParser::ReadItem(XMLElement& element) {
  Scan scan(element);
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
  } else if (IsSpace(c)) {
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
  std::wstring& target = element.mInstruction.empty() && !IsSpace(c) ? element.mValue : element.mInstruction;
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
inline bool XMLParser::Settle(Scan& scan, wchar_t c) {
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

// Runs: what Consume would do with each of a run of bytes below 0x80, done
// directly on the bytes. Both byte decoders hand such a byte out as the
// character of the same number; a run stops before any byte that needs
// more than its character's plain handling (markup, a byte the decoders
// must decode), which Consume then takes. The decoders skip carriage
// returns; so do the runs. The zero byte after the file's last byte (a
// std::string's terminator) stops every run.

namespace {

enum ByteClass : std::uint8_t {
  byte_plain,    // ordinary wherever it occurs
  byte_sign,     // '/', '?' and '=': ordinary in texts and end tags
  byte_space,    // white space other than the line feed
  byte_line,     // the line feed
  byte_markup,   // '"', '<' and '>'
  byte_skipped,  // the carriage return, which the decoders skip
  byte_decoded,  // other control characters, bytes from 0x80
};

constexpr ByteClass ClassOfByte(int c) {
  if (c == '"' || c == '<' || c == '>') return byte_markup;
  if (c == '/' || c == '?' || c == '=') return byte_sign;
  if (c == '\n') return byte_line;
  if (c == '\r') return byte_skipped;
  if (c == '\t' || c == '\v' || c == '\f' || c == ' ') return byte_space;
  if (c >= 0x21 && c < 0x80) return byte_plain;
  return byte_decoded;
}

// Where a run of copied bytes stops, by what the bytes go into, and the
// bytes worth noting in a run.
enum RunBits : std::uint8_t {
  ends_name = 1,     // a name or a word of a start tag: all but plain bytes
  ends_word = 2,     // a word of a text or an end tag: all but plain bytes and signs
  ends_quoted = 4,   // a quotation: its closing quote
  ends_comment = 8,  // a comment: a '>'
  holds_line = 16,   // a line feed, to be counted
  holds_ampersand = 32,
};

constexpr std::uint8_t RunBitsOf(int c) {
  const ByteClass kind = ClassOfByte(c);
  std::uint8_t bits = 0;
  if (kind != byte_plain) bits |= ends_name;
  if (kind != byte_plain && kind != byte_sign) bits |= ends_word;
  // Quotations and comments take every other byte below 0x80 as it is.
  if (kind == byte_skipped || kind == byte_decoded) bits |= ends_quoted | ends_comment;
  if (c == '"') bits |= ends_quoted;
  if (c == '>') bits |= ends_comment;
  if (c == '\n') bits |= holds_line;
  if (c == '&') bits |= holds_ampersand;
  return bits;
}

template <typename T, T (*Of)(int)>
constexpr std::array<T, 256> ByteTable() {
  std::array<T, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = Of(c);
  return table;
}

constexpr std::array<ByteClass, 256> byte_classes = ByteTable<ByteClass, ClassOfByte>();
constexpr std::array<std::uint8_t, 256> run_bits = ByteTable<std::uint8_t, RunBitsOf>();

ByteClass ClassOf(char c) { return byte_classes[static_cast<unsigned char>(c)]; }
std::uint8_t RunBitsOf(char c) { return run_bits[static_cast<unsigned char>(c)]; }

void AppendWide(std::wstring& text, const wchar_t* characters, std::size_t count) {
  // A character or two cost less one by one than through a copy.
  if (count <= 2) {
    for (std::size_t i = 0; i < count; ++i) text.push_back(characters[i]);
  } else {
    text.append(characters, count);
  }
}

}  // namespace

// Widens the bytes from `from` up to the first that has a bit of `ends`
// onto the text and returns that byte. Line feeds are counted, and an '&'
// sets the flag.
const char* XMLParser::CopyRun(const char* from, std::uint8_t ends, std::wstring& text, bool& ampersand) {
  // Widened on the stack and copied onto the text in pieces.
  constexpr std::size_t buffered = 64;
  wchar_t buffer[buffered];
  std::uint8_t seen = 0;
  const char* p = from;
  for (;;) {
    std::size_t count = 0;
    for (std::uint8_t bits; count < buffered && ((bits = RunBitsOf(*p)) & ends) == 0; ++p, ++count) {
      seen |= bits;
      buffer[count] = static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    AppendWide(text, buffer, count);
    if (count < buffered) break;
  }
  if ((seen & holds_ampersand) != 0) ampersand = true;
  if ((seen & holds_line) != 0) mLineNum += static_cast<std::int32_t>(std::count(from, p, '\n'));
  return p;
}

XMLParser::Step XMLParser::TakeRun(Scan& scan) {
  const char* p = mBytes.data() + mPos;
  switch (scan.type()) {
    case XMLElement::TYPE_NONE:
      // White space between items is dropped; a '<' starts a tag.
      for (;; ++p) {
        const ByteClass kind = ClassOf(*p);
        if (kind == byte_line) {
          ++mLineNum;
        } else if (kind != byte_space && kind != byte_skipped) {
          break;
        }
      }
      if (*p == '<') {
        scan.type() = XMLElement::TYPE_START;
        Leave(p + 1);
        return TakeTagRun(scan);
      }
      Leave(p);
      // Anything else ordinary starts a text.
      if ((RunBitsOf(*p) & ends_word) == 0) {
        scan.type() = XMLElement::TYPE_TEXT;
        return TakeWordsRun(scan);
      }
      return Step::more;
    case XMLElement::TYPE_COMMENT: {
      // Only a '>' can end the comment.
      bool ampersand = false;
      p = CopyRun(p, ends_comment, scan.element.mInstruction, ampersand);
      while (ClassOf(*p) == byte_skipped) p = CopyRun(p + 1, ends_comment, scan.element.mInstruction, ampersand);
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
        p = CopyRun(p, ends_quoted, scan.value(), scan.value_ampersand);
        while (ClassOf(*p) == byte_skipped) p = CopyRun(p + 1, ends_quoted, scan.value(), scan.value_ampersand);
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
    const ByteClass kind = ClassOf(c);
    if (c == '"') {
      scan.in_quote = !scan.in_quote;
      if (!scan.in_quote) scan.got_end_quote = true;
      ++p;
    } else if (kind == byte_skipped) {
      ++p;
    } else if (kind == byte_decoded) {
      break;
    } else if (scan.in_quote || kind == byte_plain) {
      // The first character settles where the run goes (it may start or
      // commit an attribute; it is never an '=' that Settle drops), the
      // rest follow it there. It never ends the run itself.
      Settle(scan, static_cast<wchar_t>(c));
      const Scan::Target target = scan.target();
      p = CopyRun(p, scan.in_quote ? ends_quoted : ends_name, target.text, target.ampersand);
      if (*p == '=' && scan.doing_attribute && !scan.in_quote) p = TakeValue(scan, p);
    } else if (kind == byte_sign) {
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
    } else if (kind == byte_space || kind == byte_line) {
      // After "!--" white space makes the tag a comment.
      if (scan.value() == L"!--"sv) break;
      if (!scan.value().empty()) scan.has_space = true;
      if (kind == byte_line) ++mLineNum;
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
  p = CopyRun(p + 1, ends_quoted, *scan.attribute_value, scan.attribute_ampersand);
  if (*p != '"') return p;
  scan.in_quote = false;
  scan.got_end_quote = true;
  return p + 1;
}

// Words of a text or an end tag, white space between them kept as one
// blank, up to the '<' after a text or with the '>' of an end tag.
XMLParser::Step XMLParser::TakeWordsRun(Scan& scan) {
  std::wstring& value = scan.value();
  const char* p = mBytes.data() + mPos;
  // Widened on the stack and copied onto the value in pieces.
  constexpr std::size_t buffered = 64;
  wchar_t buffer[buffered];
  std::size_t count = 0;
  std::uint8_t seen = 0;
  bool has_text = !value.empty();
  for (;; ++p) {
    const std::uint8_t bits = RunBitsOf(*p);
    if ((bits & ends_word) == 0) {
      if (count + 2 > buffered) {
        AppendWide(value, buffer, count);
        count = 0;
      }
      if (scan.has_space) {
        buffer[count++] = L' ';
        scan.has_space = false;
      }
      buffer[count++] = static_cast<wchar_t>(static_cast<unsigned char>(*p));
      seen |= bits;
      has_text = true;
      continue;
    }
    const ByteClass kind = ClassOf(*p);
    if (kind == byte_line) {
      ++mLineNum;
    } else if (kind != byte_space && kind != byte_skipped) {
      break;
    }
    if (kind != byte_skipped && has_text) scan.has_space = true;
  }
  AppendWide(value, buffer, count);
  if ((seen & holds_ampersand) != 0) scan.value_ampersand = true;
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
