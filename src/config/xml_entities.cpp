#include "config/xml_entities.h"

namespace Lark {

namespace {

wchar_t EntityCharacter(std::wstring_view name) {
  if (name == L"lt") return L'<';
  if (name == L"amp") return L'&';
  if (name == L"gt") return L'>';
  if (name == L"quot") return L'"';
  if (name == L"apos") return L'\'';
  if (name == L"nbsp") return L' ';
  if (name == L"cr") return L'\n';
  return L'&';
}

}  // namespace

std::wstring DecodeXmlEntities(const std::wstring& text) {
  if (text.find(L'&') == std::wstring::npos) return text;
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t semicolon = text[i] == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
    if (semicolon == std::wstring::npos) {
      out += text[i];
      continue;
    }
    out += EntityCharacter(std::wstring_view(text).substr(i + 1, semicolon - i - 1));
    i = semicolon;
  }
  return out;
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
