/*
 * Reads a descriptor character by character, cuts it into commands at semicolons outside quotes
 * and gives each to ParseLine, which turns it into a tree of elements for the derived class's
 * HandleCommand. Tokens keep their quotes, by which the readers later tell quoted text from names
 * to look up in mDefines. ResolveValues does that lookup for the items of a list, and the list
 * readers build on it. Failures travel up as false.
 */
#include "framework/graphics/fonts/desc_parser.h"

#include "framework/app/string_conversion.h"
#include "framework/graphics/fonts/desc_numbers.h"
#include "pak/pak_functions.h"

namespace Lark {
namespace {

enum class Encoding { bytes, utf16_le, utf16_be };

// The next character, or -1 at the end of the input.
int NextChar(PakFile* file, Encoding encoding) {
  if (encoding == Encoding::bytes) {
    const int c = PakFGetC(file);
    return c < 0 ? -1 : (c & 0xFF);
  }
  // The end is the pak layer's mark alone: an archive entry reports its end
  // as soon as its last unit is read, and that unit still counts.
  const int unit = PakFGetWC(file);
  if (unit < 0) return -1;
  int value = unit & 0xFFFF;
  // A big-endian unit arrives with its bytes swapped: 0x4100 becomes 0x0041, the letter A.
  if (encoding == Encoding::utf16_be) value = ((value & 0xFF) << 8) | (value >> 8);
  return value == 0xFFFF ? -1 : value;
}

// Runs of separators add no empty elements, so "a, b" and "a b" give the same two tokens.
bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L','; }

// The state of one command while the file is read.
struct CommandReader {
  // Holds while only blanks have been seen on the line, the one time a # opens a comment.
  bool lineStart = true;
  bool comment = false;
  bool inSingle = false;
  bool inDouble = false;
  bool escapeHeld = false;
  std::wstring text;
};

}  // namespace

DescParserW::~DescParserW() = default;

// Commands run as soon as they are read, so what earlier ones did stays in force when a later one
// fails and ends the loop. The last command needs no semicolon, since the end of the file closes
// it too.
bool DescParserW::LoadDescriptor(const std::string& path) {
  mErrorText.clear();
  mCommandLine = 0;
  PakFile* file = PakFOpen(path.c_str(), "rb");
  if (file == nullptr) return false;

  Encoding encoding = Encoding::bytes;
  const int first = PakFGetC(file);
  const int second = PakFGetC(file);
  if (first == 0xFF && second == 0xFE) {
    encoding = Encoding::utf16_le;
  } else if (first == 0xFE && second == 0xFF) {
    encoding = Encoding::utf16_be;
  } else {
    // There is no byte order mark, so the two bytes belong to the text and are read again.
    PakFSeek(file, 0, SEEK_SET);
  }

  bool result = true;
  int line = 0;
  CommandReader command;
  bool atEnd = false;
  while (!atEnd) {
    const int c = NextChar(file, encoding);
    bool ends = false;
    if (c < 0) {
      atEnd = true;
      ends = true;
    } else if (c == L'\r') {
      continue;
    } else {
      const auto ch = static_cast<wchar_t>(c);
      if (ch == L'\n') ++line;
      if (command.comment) {
        if (ch == L'\n') {
          command.comment = false;
          command.lineStart = true;
        }
        continue;
      }
      // This also applies to the later lines of a command, which may therefore have comment lines
      // between them.
      if (command.lineStart) {
        if (ch == L' ' || ch == L'\t' || ch == L'\n') continue;
        command.lineStart = false;
        if (ch == L'#') {
          command.comment = true;
          continue;
        }
      }
      const bool quoted = command.inSingle || command.inDouble;
      std::wstring add;
      if (ch == L'\n') {
        command.lineStart = true;
        add = L"\n";
      } else if (command.escapeHeld) {
        command.escapeHeld = false;
        // Both characters stay, as TokenizeAt removes the backslash; taking them together keeps an
        // escaped quote from closing the quotes here.
        add = std::wstring(1, L'\\') + ch;
      } else if (ch == L'\'' && !command.inDouble) {
        command.inSingle = !command.inSingle;
        add = ch;
      } else if (ch == L'"' && !command.inSingle) {
        command.inDouble = !command.inDouble;
        add = ch;
      } else if (ch == L'\\' && quoted) {
        command.escapeHeld = true;
      } else if (ch == L';' && !quoted) {
        ends = true;
      } else {
        add = ch;
      }
      if (!add.empty()) {
        if (command.text.empty()) mCommandLine = line + 1;
        command.text += add;
      }
    }
    if (!ends) continue;
    if (!command.text.empty()) {
      mCommandText = command.text;
      if (!ParseLine(mCommandText)) {
        result = false;
        break;
      }
    }
    // Sets lineStart again, so a comment may follow the semicolon on the same line.
    command = CommandReader{};
  }
  mCommandText.clear();
  mCommandLine = 0;
  PakFClose(file);
  return result;
}

// Text of nothing but separators is no command and succeeds. HandleCommand can rely on a non-empty
// list whose first element is a single token.
bool DescParserW::ParseLine(const std::wstring& text) {
  ListDataElement list;
  if (!Tokenize(text, list, false)) return false;
  if (list.mElements.empty()) return true;
  if (list.mElements.front()->mIsList) return Error(L"Missing Command");
  return HandleCommand(list);
}

bool DescParserW::Tokenize(const std::wstring& text, ListDataElement& list, bool expectListEnd, std::size_t* position) {
  std::size_t local = 0;
  return TokenizeAt(text, list, expectListEnd, position != nullptr ? *position : local, 0);
}

// Reads elements until the text ends or, in a nested list, until its closing parenthesis. The
// recursion shares position, so the outer call goes on just after the sublist. On failure the list
// keeps what was read up to then.
bool DescParserW::TokenizeAt(const std::wstring& text, ListDataElement& list, bool expectListEnd, std::size_t& position,
                             int depth) {
  bool inSingle = false;
  bool inDouble = false;
  bool escape = false;
  SingleDataElementW* token = nullptr;
  // Starts a token at its first character. The list owns it; the raw pointer stays good when the
  // vector grows, because only the owning pointers move.
  const auto append = [&list, &token](wchar_t c) {
    if (token == nullptr) {
      auto created = std::make_unique<SingleDataElementW>();
      token = created.get();
      list.mElements.push_back(std::move(created));
    }
    token->mText += c;
  };
  while (position < text.size()) {
    const wchar_t c = text[position++];
    if (escape) {
      escape = false;
      append(c);
    } else if (c == L'\'' && !inDouble) {
      inSingle = !inSingle;
      append(c);
    } else if (c == L'"' && !inSingle) {
      inDouble = !inDouble;
      append(c);
    } else if (c == L'\\') {
      escape = true;
    } else if (inSingle || inDouble) {
      append(c);
    } else if (c == L')') {
      if (expectListEnd) return true;
      return Error(L"Unexpected List End");
    } else if (c == L'(') {
      if (token != nullptr) return Error(L"Unexpected List Start");
      // The command itself is depth 0, so with a limit of 32 lists may nest 31 deep inside it.
      if (depth + 1 >= max_list_depth) return Error(L"List Nesting Too Deep");
      auto sublist = std::make_unique<ListDataElement>();
      if (!TokenizeAt(text, *sublist, true, position, depth + 1)) return false;
      list.mElements.push_back(std::move(sublist));
    } else if (IsSeparator(c)) {
      token = nullptr;
    } else {
      append(c);
    }
  }
  if (inSingle) return Error(L"Unterminated Single Quotes");
  if (inDouble) return Error(L"Unterminated Double Quotes");
  if (expectListEnd) return Error(L"Unterminated List");
  return true;
}

bool DescParserW::Error(const std::wstring& text) {
  mErrorText = text;
  return false;
}

// The result belongs to mDefines and dies when the name is defined again.
DataElement* DescParserW::FindDefine(const std::wstring& name) {
  const auto found = mDefines.find(Upper(name));
  return found == mDefines.end() ? nullptr : found->second.get();
}

// Judged by the first character alone, so 12ab is a literal too and ResolveValues does not look it
// up.
bool DescParserW::IsLiteral(const std::wstring& text) {
  if (text.empty()) return false;
  const wchar_t c = text[0];
  return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

// Only the kind of quote that opens the text is dropped, and a doubled one inside leaves one:
// 'it''s' becomes it's.
std::wstring DescParserW::StripQuotes(const std::wstring& text) {
  if (text.empty() || (text[0] != L'\'' && text[0] != L'"')) return text;
  const wchar_t quote = text[0];
  std::wstring result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != quote) {
      result += text[i];
    } else if (i > 0 && text[i - 1] == quote) {
      result += quote;
    }
  }
  return result;
}

std::wstring DescParserW::ElementToText(const DataElement& element) {
  if (!element.mIsList) return static_cast<const SingleDataElementW&>(element).mText;
  std::wstring text = L"(";
  bool first = true;
  for (const auto& item : static_cast<const ListDataElement&>(element).mElements) {
    if (!first) text += L", ";
    first = false;
    text += ElementToText(*item);
  }
  return text + L")";
}

bool DescParserW::DereferenceError(const std::wstring& token) {
  return Error(L"Unable to Dereference \"" + token + L"\"");
}

// Appends a copy of source with quotes stripped and names replaced by their values. A name that
// stands for a list becomes a nested list: with A defined as (1, 2), (A, 5) gives ((1, 2), 5). An
// unknown name fails the whole list.
bool DescParserW::ResolveValues(const ListDataElement& source, ListDataElement& destination) {
  for (const auto& element : source.mElements) {
    if (element->mIsList) {
      auto sublist = std::make_unique<ListDataElement>();
      if (!ResolveValues(static_cast<const ListDataElement&>(*element), *sublist)) return false;
      destination.mElements.push_back(std::move(sublist));
      continue;
    }
    const std::wstring& text = static_cast<const SingleDataElementW&>(*element).mText;
    if (!text.empty() && (text[0] == L'\'' || text[0] == L'"')) {
      destination.mElements.push_back(std::make_unique<SingleDataElementW>(StripQuotes(text)));
    } else if (IsLiteral(text)) {
      destination.mElements.push_back(std::make_unique<SingleDataElementW>(text));
    } else if (const DataElement* value = FindDefine(text)) {
      destination.mElements.push_back(value->Clone());
    } else {
      return DereferenceError(text);
    }
  }
  return true;
}

// Unlike in ResolveValues, a word that names no Define is no error and stands for itself, so a
// file name can be written without quotes.
bool DescParserW::ReadString(const DataElement& element, std::wstring& out) {
  out.clear();
  if (element.mIsList) return false;
  const std::wstring& text = static_cast<const SingleDataElementW&>(element).mText;
  if (const DataElement* value = FindDefine(text)) {
    if (value->mIsList) return false;
    out = StripQuotes(static_cast<const SingleDataElementW&>(*value).mText);
    return true;
  }
  out = StripQuotes(text);
  return true;
}

bool DescParserW::ReadList(const DataElement& element, ListDataElement& outList) {
  if (element.mIsList) return ResolveValues(static_cast<const ListDataElement&>(element), outList);
  const DataElement* value = FindDefine(static_cast<const SingleDataElementW&>(element).mText);
  if (value == nullptr || !value->mIsList) return false;
  // The assignment clones the elements, so changing outList leaves the Define as it was.
  outList = static_cast<const ListDataElement&>(*value);
  return true;
}

bool DescParserW::ReadStrings(const DataElement& element, std::vector<std::wstring>& out) {
  out.clear();
  ListDataElement resolved;
  const ListDataElement* list = nullptr;
  if (element.mIsList) {
    if (!ResolveValues(static_cast<const ListDataElement&>(element), resolved)) return false;
    list = &resolved;
  } else {
    const std::wstring& text = static_cast<const SingleDataElementW&>(element).mText;
    const DataElement* value = FindDefine(text);
    if (value == nullptr) return DereferenceError(text);
    if (!value->mIsList) return false;
    list = static_cast<const ListDataElement*>(value);
  }
  for (const auto& item : list->mElements) {
    if (item->mIsList) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<const SingleDataElementW&>(*item).mText);
  }
  return true;
}

// When one text is no integer, out keeps the numbers before it, so its content counts only if the
// result is true.
bool DescParserW::ReadInts(const DataElement& element, std::vector<int>& out) {
  out.clear();
  std::vector<std::wstring> texts;
  if (!ReadStrings(element, texts)) return false;
  for (const auto& text : texts) {
    int value = 0;
    if (!ParseInteger(text, value)) return false;
    out.push_back(value);
  }
  return true;
}

// ParseReal takes no hexadecimal, so 0x10 is good in ReadInts and fails here.
bool DescParserW::ReadDoubles(const DataElement& element, std::vector<double>& out) {
  out.clear();
  std::vector<std::wstring> texts;
  if (!ReadStrings(element, texts)) return false;
  for (const auto& text : texts) {
    double value = 0;
    if (!ParseReal(text, value)) return false;
    out.push_back(value);
  }
  return true;
}

}  // namespace Lark
