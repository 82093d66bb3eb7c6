#include "config/xml_entities.h"

#include <algorithm>

namespace Lark {

namespace {

// Names are a few characters long: plain comparisons beat calls to the C
// library's wide-character routines.
bool IsName(const wchar_t* name, std::size_t length, std::wstring_view known) {
  if (length != known.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] != known[i]) return false;
  }
  return true;
}

wchar_t EntityCharacter(const wchar_t* name, std::size_t length) {
  using namespace std::string_view_literals;
  if (IsName(name, length, L"lt"sv)) return L'<';
  if (IsName(name, length, L"amp"sv)) return L'&';
  if (IsName(name, length, L"gt"sv)) return L'>';
  if (IsName(name, length, L"quot"sv)) return L'"';
  if (IsName(name, length, L"apos"sv)) return L'\'';
  if (IsName(name, length, L"nbsp"sv)) return L' ';
  if (IsName(name, length, L"cr"sv)) return L'\n';
  return L'&';
}

}  // namespace

std::wstring DecodeXmlEntities(const std::wstring& text) {
  std::wstring out = text;
  DecodeXmlEntitiesInPlace(out);
  return out;
}

void DecodeXmlEntitiesInPlace(std::wstring& text) {
  // Most texts are short: a plain loop finds the '&' sooner than a call.
  std::size_t i = static_cast<std::size_t>(std::find(text.begin(), text.end(), L'&') - text.begin());
  if (i == text.size()) return;
  // Every entity shrinks to one character, so the write position never
  // passes the read position and what is still to be read stays intact.
  wchar_t* const characters = text.data();
  const wchar_t* const end = characters + text.size();
  std::size_t w = i;
  for (const wchar_t* at = characters + i; at < end; ++at) {
    const wchar_t* const semicolon = *at == L'&' ? std::find(at + 1, end, L';') : end;
    if (semicolon == end) {
      characters[w++] = *at;
      continue;
    }
    characters[w++] = EntityCharacter(at + 1, static_cast<std::size_t>(semicolon - at - 1));
    at = semicolon;
  }
  text.resize(w);
}

std::string EncodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace Lark
