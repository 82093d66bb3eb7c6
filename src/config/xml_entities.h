// The named character entities of the framework's XML files.
#pragma once

#include <string>
#include <string_view>

namespace Lark {

// A copy of text in which every '&' that has a ';' somewhere after it is
// replaced, together with everything up to that ';', by one character: the
// one named by "lt", "amp", "gt", "quot", "apos", "nbsp" (a blank) or "cr"
// (a line feed), else '&' itself.
std::wstring DecodeXmlEntities(const std::wstring& text);
// The same decoding done on text itself: the parser decodes every name and
// value it reads, and most hold no entity at all.
void DecodeXmlEntitiesInPlace(std::wstring& text);

// The text with '&', '<', '>', '"' and '\'' written as the entities that
// DecodeXmlEntities turns back.
std::string EncodeXmlEntities(std::string_view text);

}  // namespace Lark
