/*
 * Converts case and between narrow and wide text, leaving the UTF-8 work to the foundation's text
 * helpers.
 */
#include "framework/app/string_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <locale>

#include "foundation/text.h"

namespace Lark {

std::wstring Upper(const std::wstring& text) {
  std::wstring upper = text;
  // One character maps to one, so the length never changes, even where a language would write a
  // capital as two letters.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
  return upper;
}

// Lower-casing through the classic locale touches ASCII only, so UTF-8
// sequences are never broken.
std::string Lower(const std::string& text) { return nurax::to_lower_copy(text, std::locale::classic()); }

std::wstring StringToWString(const std::string& text) { return nurax::to_wide_keeping_bytes(text); }

std::string WStringToString(const std::wstring& text) {
  // One invalid character empties the whole result; nothing is dropped or replaced singly.
  if (!std::all_of(text.begin(), text.end(),
                   [](wchar_t c) { return nurax::is_code_point(static_cast<std::uint32_t>(c)); }))
    return {};
  return nurax::to_narrow(text);
}

}  // namespace Lark
