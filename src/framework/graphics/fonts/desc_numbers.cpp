/*
 * Reads numbers in one pass from left to right. Both functions set out to 0 first and store the
 * value only once the whole text has been accepted.
 */
#include "framework/graphics/fonts/desc_numbers.h"

#include <cstddef>
#include <cstdint>

namespace Lark {
namespace {

int DigitValue(wchar_t c, int base) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (base != 16) return -1;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

bool ParseInteger(const std::wstring& text, int& out) {
  out = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == L'-';
  // Unsigned so that long digit runs wrap instead of overflowing.
  std::uint32_t value = 0;
  std::uint32_t base = 10;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], static_cast<int>(base));
    if (digit >= 0) {
      value = value * base + static_cast<std::uint32_t>(digit);
    } else if ((text[i] == L'x' || text[i] == L'X') && i == 1 && value == 0) {
      // Reached only for an x right after a leading 0: 0x1F goes 0, then 1, then 1 * 16 + 15 = 31.
      base = 16;
    } else {
      return false;
    }
  }
  // Negation wraps as well: 7 becomes 0xFFFFFFF9, which the cast turns into -7.
  if (negative) value = 0u - value;
  out = static_cast<int>(value);
  return true;
}

bool ParseReal(const std::wstring& text, double& out) {
  out = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == L'-';
  double value = 0;
  bool fraction = false;
  double factor = 0.1;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      if (fraction) {
        // factor is the worth of the current place: 2.75 adds 7 * 0.1 and then 5 * 0.01 to 2.
        value += (c - L'0') * factor;
        factor /= 10;
      } else {
        value = value * 10 + (c - L'0');
      }
    } else if (c == L'.' && !fraction) {
      fraction = true;
    } else {
      out = 0;
      return false;
    }
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace Lark
