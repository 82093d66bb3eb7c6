/*
 * Groups digits, trims white space and parses integers, each in a single pass over the characters
 * and without reading the global locale for digits.
 */
#include "framework/app/string_functions.h"

#include <cctype>

namespace Lark {

namespace {

// isspace is undefined for negative values other than EOF, which a plain char above 127 may be;
// hence the cast.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The value of c as a digit of base, or -1.
int DigitValue(char c, std::uint32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::wstring FormatThousands(std::int32_t value) {
  if (value < 0) return {};
  const std::wstring digits = std::to_wstring(value);
  std::wstring text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before index
    // 1 (6 left) and one before index 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  return text;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool StringToInt(const std::string& text, std::int32_t& out) {
  out = 0;
  if (text.empty()) return false;
  bool negative = false;
  std::uint32_t base = 10;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 0 && c == '-') {
      negative = true;
    } else if (i == 1 && (c == 'x' || c == 'X') && text[0] == '0') {
      // The prefix counts only at the very start, so "-0x10" fails at its 'x'. The '0' already
      // read left value at 0.
      base = 16;
    } else if (const int digit = DigitValue(c, base); digit >= 0) {
      value = value * base + static_cast<std::uint32_t>(digit);
    } else {
      return false;
    }
  }
  // Negating as unsigned lets "-2147483648" through without signed overflow.
  out = static_cast<std::int32_t>(negative ? 0u - value : value);
  return true;
}

}  // namespace Lark
