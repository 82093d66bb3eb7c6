// The framework's small XML pull parser. It reads one file through the pak
// layer and hands out its items one at a time: start tags with their
// attributes, end tags, text and processing instructions (comments are
// skipped). Its grammar is its own, not standard XML: the configuration
// stores, value maps, resource manifest and skin rely on exactly it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lark {

class PakFile;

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
  using AttributeMap = std::map<std::wstring, std::wstring>;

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

  // Opens the file through the pak layer (archive first, then disk).
  bool OpenFile(const std::string& file_name);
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

 private:
  enum class Read { ok, end, invalid };

  void Close();
  void Fail(const std::wstring& text);
  Read ReadChar(wchar_t& c);
  Read ReadSingleByte(wchar_t& c);
  Read ReadUtf8(wchar_t& c);
  Read ReadUtf16(wchar_t& c);
  int ReadUnit();
  static void PutAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);

  // NextElement, one character at a time: what the element read so far
  // needs next.
  enum class Step { more, done, failed };
  struct Scan;
  static void ClearElement(XMLElement& element, const std::wstring& section);
  bool NextChar(wchar_t& c, std::int32_t type);
  Step Consume(Scan& scan, wchar_t c);
  static Step ScanComment(XMLElement& element, wchar_t c);
  static Step ScanInstruction(XMLElement& element, wchar_t c);
  Step OpenTag(Scan& scan, wchar_t c);
  Step CloseTag(Scan& scan);
  void EndStartTag(Scan& scan);
  bool EndEndTag(const std::wstring& name);
  static void AddOrdinary(Scan& scan, wchar_t c);
  static void FinishElement(Scan& scan);

  PakFile* mFile = nullptr;
  // Read again before the file: a '<' that ended a text, the end tag of a
  // self-closing element. Taken from the back.
  std::vector<wchar_t> mPushedBack;
  Encoding mEncoding = Encoding::single_byte;
  bool mFirstChar = false;
  bool mByteSwap = false;
};

// The parser the XML document reader uses.
class LarkXMLParser : public XMLParser {};

}  // namespace Lark
