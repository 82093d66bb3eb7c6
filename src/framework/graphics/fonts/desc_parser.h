// The font descriptor parser: reads a descriptor file into commands of
// tokens and nested lists, keeps the Defines and offers the readers that
// resolve parameters against them; a derived class executes the commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/data_element.h"

namespace Lark {

// Descriptors nest lists two or three deep; deeper input is refused rather
// than recursed into.
inline constexpr int max_list_depth = 32;

class DescParserW {
 public:
  DescParserW() = default;
  DescParserW(const DescParserW&) = delete;
  DescParserW& operator=(const DescParserW&) = delete;
  virtual ~DescParserW();

  // Reads and executes the whole file; false when it cannot be opened
  // (nothing reported) or a command failed.
  [[nodiscard]] bool LoadDescriptor(const std::string& path);
  [[nodiscard]] bool ParseLine(const std::wstring& text);
  // Appends the elements of text to list; position is shared with nested
  // lists (a local one from 0 when null).
  [[nodiscard]] bool Tokenize(const std::wstring& text, ListDataElement& list, bool expectListEnd,
                              std::size_t* position = nullptr);

  // Stores text and returns false.
  virtual bool Error(const std::wstring& text);
  // The stored value itself (not a copy), or null.
  virtual DataElement* FindDefine(const std::wstring& name);
  virtual bool HandleCommand(ListDataElement& params) = 0;

  static bool IsLiteral(const std::wstring& text);
  static std::wstring StripQuotes(const std::wstring& text);
  static std::wstring ElementToText(const DataElement& element);

  [[nodiscard]] bool ResolveValues(const ListDataElement& source, ListDataElement& destination);
  [[nodiscard]] bool ReadString(const DataElement& element, std::wstring& out);
  [[nodiscard]] bool ReadList(const DataElement& element, ListDataElement& outList);
  [[nodiscard]] bool ReadStrings(const DataElement& element, std::vector<std::wstring>& out);
  [[nodiscard]] bool ReadInts(const DataElement& element, std::vector<int>& out);
  [[nodiscard]] bool ReadDoubles(const DataElement& element, std::vector<double>& out);

  std::wstring mErrorText;
  int mCommandLine = 0;  // 1-based line of the command being read; 0 outside LoadDescriptor
  std::wstring mCommandText;
  // Keys upper-cased: Define names are case-insensitive.
  std::map<std::wstring, std::unique_ptr<DataElement>> mDefines;

 private:
  bool TokenizeAt(const std::wstring& text, ListDataElement& list, bool expectListEnd, std::size_t& position,
                  int depth);
  bool DereferenceError(const std::wstring& token);
};

}  // namespace Lark
