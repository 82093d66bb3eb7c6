#include "config/xml_entities.h"

#include <algorithm>

namespace Lark {

namespace {

// The names as views of known length, so that comparing them measures
// nothing first.
wchar_t EntityCharacter(std::wstring_view name) {
  using namespace std::string_view_literals;
  if (name == L"lt"sv) return L'<';
  if (name == L"amp"sv) return L'&';
  if (name == L"gt"sv) return L'>';
  if (name == L"quot"sv) return L'"';
  if (name == L"apos"sv) return L'\'';
  if (name == L"nbsp"sv) return L' ';
  if (name == L"cr"sv) return L'\n';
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
  std::size_t w = i;
  for (; i < text.size(); ++i) {
    const std::size_t semicolon = text[i] == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
    if (semicolon == std::wstring::npos) {
      text[w++] = text[i];
      continue;
    }
    text[w++] = EntityCharacter(std::wstring_view(text).substr(i + 1, semicolon - i - 1));
    i = semicolon;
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
