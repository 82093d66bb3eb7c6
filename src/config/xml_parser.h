// The framework's small XML pull parser: it reads one file whole through the
// pak layer and hands out its items (start and end tags, text, instructions)
// one at a time, in a grammar of its own that the stores and the skin rely on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/xml_attributes.h"

namespace Lark {

// The limits every XML file is read within: larger files are not opened,
// and an element nested deeper stops the reading.
inline constexpr std::size_t max_xml_file_size = std::size_t{64} << 20;
inline constexpr int max_xml_depth = 256;

class XMLElement {
 public:
  enum Type : std::int32_t {
    TYPE_NONE = 0,
    TYPE_START = 1,
    TYPE_END = 2,
    TYPE_TEXT = 3,
    TYPE_INSTRUCTION = 4,
    TYPE_COMMENT = 5,
  };
  using AttributeMap = XMLAttributes;

  XMLElement() = default;
  ~XMLElement() = default;
  XMLElement(const XMLElement& other);
  XMLElement& operator=(const XMLElement& other);

  std::int32_t mType = TYPE_NONE;
  // The parser's section when the item began: a start tag's parent path, an
  // end tag's path including the element it closes.
  std::wstring mSection;
  // Tag name, text, or an instruction's target.
  std::wstring mValue;
  // An instruction's body from its first white-space character.
  std::wstring mInstruction;
  // By name; a repeated name keeps its last value.
  AttributeMap mAttributes;
  // The attributes in the order they occur (a name given twice is listed
  // twice); entries of mAttributes.
  std::vector<const AttributeMap::value_type*> mAttributeOrder;
};

class XMLParser {
 public:
  // How the characters of the open file are decoded; chosen from its first
  // bytes (a byte-order mark) when it is opened.
  enum class Encoding { single_byte, utf8, utf16 };

  XMLParser() = default;
  virtual ~XMLParser();
  XMLParser(const XMLParser&) = delete;
  XMLParser& operator=(const XMLParser&) = delete;

  // Opens the file through the pak layer (archive first, then disk) and
  // reads it whole; a file over max_xml_file_size is not opened.
  bool OpenFile(const std::string& file_name);
  // Reads bytes that the caller read from the file of that name, as
  // OpenFile would have read them.
  bool OpenBytes(const std::string& file_name, std::string bytes);
  // The next item; false at the end of the input or after an error (then
  // mHasFailed is set and mErrorText tells why). A further call goes on
  // after the character where the error was found.
  bool NextElement(XMLElement* element);

  Encoding GetEncoding() const { return mEncoding; }

  // Read by callers to compose their messages.
  std::string mFileName;
  std::wstring mErrorText;  // the last error, without the line number
  std::int32_t mLineNum = 0;
  bool mHasFailed = false;
  // The names of the open elements from the outermost, joined by "/".
  std::wstring mSection;
  // Set with the error when the file broke a limit (its size, its depth):
  // readers then refuse the whole file rather than keep a part of it.
  bool mOverLimit = false;

 private:
  enum class Read { ok, end, invalid };

  void Close();
  bool Open(const std::string& file_name, std::string bytes, std::int64_t file_size);
  bool RefuseTooLarge(const std::string& file_name);
  void Fail(const std::wstring& text);
  void FailOverLimit(const std::wstring& text);
  // The file name with each byte widened, for error texts.
  static std::wstring WideName(const std::string& file_name);
  // The next byte, or the next 16-bit unit (little-endian), as the pak
  // layer's text mode hands them out: carriage returns are skipped.
  int GetByte();
  int GetUnit();
  Read ReadChar(wchar_t& c);
  Read ReadSingleByte(wchar_t& c);
  Read ReadUtf8(wchar_t& c);
  Read ReadUtf16(wchar_t& c);
  int ReadUnit();

  // NextElement, one character at a time: what the element read so far
  // needs next.
  enum class Step { more, done, failed };
  struct Scan;
  void ClearElement(XMLElement& element);
  bool ReadItem(XMLElement& element);
  void ListAttributes(XMLElement& element);
  bool NextChar(wchar_t& c, std::int32_t type);
  Step Consume(Scan& scan, wchar_t c);
  static Step ScanComment(XMLElement& element, wchar_t c);
  static Step ScanInstruction(Scan& scan, wchar_t c);
  Step OpenTag(Scan& scan, wchar_t c);
  Step CloseTag(Scan& scan);
  bool EndStartTag(Scan& scan);
  bool EndEndTag(const std::wstring& name);
  void CommitAttribute(Scan& scan);
  std::uint32_t StoreAttribute(Scan& scan);
  void AddOrdinary(Scan& scan, wchar_t c);
  bool Settle(Scan& scan, wchar_t c);
  void EndSpace(Scan& scan, wchar_t c);
  void FinishElement(Scan& scan);
  // The same steps over a run of plain ASCII bytes at once, where the
  // encoding hands them out unchanged, read in place and widened once.
  const char* SkipBetweenItems(const char* p);
  Step TakeRun(Scan& scan);
  Step TakeTagRun(Scan& scan);
  Step TakeWordsRun(Scan& scan);
  const char* TakeValue(Scan& scan, const char* p);
  const char* CopyRun(const char* from, std::uint8_t ends, std::wstring& text, bool& ampersand);
  // Whole tags of the most common shapes, straight from their bytes.
  Step TakeCommonTag(XMLElement& element);
  Step TakeStartTag(XMLElement& element, const char* name);
  Step TakeEndTag(XMLElement& element, const char* name);
  // Goes on reading at that byte.
  void Leave(const char* p) { mPos = static_cast<std::size_t>(p - mBytes.data()); }

  // The whole file while one is open.
  std::string mBytes;
  std::size_t mPos = 0;
  bool mOpen = false;
  // Elements entered and not yet closed.
  int mDepth = 0;
  // Read again before the file: a '<' that ended a text, the end tag of a
  // self-closing element. Taken from the back.
  std::vector<wchar_t> mPushedBack;
  // The end tag of a self-closing element whose name reads back as it is
  // (most names): the next item, given at once instead of read again.
  bool mClosePending = false;
  std::wstring mPendingEnd;
  bool mPendingAmpersand = false;  // whether the name holds an '&'
  Encoding mEncoding = Encoding::single_byte;
  bool mFirstChar = false;
  bool mByteSwap = false;
  // The item's attributes in the order they occur, as places in its
  // attributes; the item's attribute order is made from them at its end.
  std::vector<std::uint32_t> mOrder;
  XMLAttributes::RecentOrders mRecentOrders;
};

// The parser the XML document reader uses.
class LarkXMLParser : public XMLParser {};

}  // namespace Lark
