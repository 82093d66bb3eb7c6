// Small text helpers of the framework: digit grouping, trimming and number
// parsing. (Entity decoding is the XML parser's DecodeXmlEntities.)
#pragma once

#include <cstdint>
#include <string>

namespace Lark {

// Decimal digits in groups of three joined by ','; empty for a negative value.
std::wstring FormatThousands(std::int32_t value);

// Without leading and trailing white space.
std::string Trim(const std::string& text);

// Decimal digits with an optional leading '-', or hexadecimal after "0x" or
// "0X" (never negative). Any other character fails. out is 0 on failure; the
// value wraps at 32 bits, so "0xFFFFFFFF" is -1.
[[nodiscard]] bool StringToInt(const std::string& text, std::int32_t& out);

}  // namespace Lark
