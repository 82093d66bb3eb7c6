/*
 * Converts one setting between its stored text and int, unsigned int, float or bool. Assignments
 * format the value into mText, and the conversion operators run the matching parse over it.
 * Numeric parsers take the whole text or refuse it, leaving the caller's value as it was, and the
 * operators turn a refusal into a domain error. The bool conversion accepts whatever text it gets.
 */
#include "config/config_attribute.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "foundation/exception.h"

namespace nurax::lark {

namespace {

// An optional sign, then one or more decimal digits and nothing else;
// magnitude in range of uint32 (and up to 2^31 for negatives when asked).
bool ParseSignedMagnitude(const std::string& text, bool& negative, std::uint64_t& magnitude) {
  std::string_view digits(text);
  negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // Refuses empty text and a lone sign.
  if (digits.empty()) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  // The loop above has excluded spaces and a second sign, so a failure here means the number
  // exceeds 64 bits. "4294967295" passes the limit below, "4294967296" does not.
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  return result.ec == std::errc() && magnitude <= std::numeric_limits<std::uint32_t>::max();
}

// Folds just the letters A to Z, whatever the locale; `lower` must already be in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// [+-] (digits [. digits] | . digits) [(e|E) [+-] digits]
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass with one digit,
  // while "." has none and is refused.
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused.
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace

bool ConfigAttribute::parse(const std::string& text, int& value) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ParseSignedMagnitude(text, negative, magnitude)) return false;
  // Negative numbers reach one further: "-2147483648" passes, "2147483648" does not. The negation
  // below is done in 64 bits because that magnitude does not fit an int.
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return false;
  value = static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
  return true;
}

bool ConfigAttribute::parse(const std::string& text, unsigned int& value) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ParseSignedMagnitude(text, negative, magnitude)) return false;
  // A leading '-' negates modulo 2^32: "-1" reads as 4294967295.
  value = static_cast<unsigned int>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool ConfigAttribute::parse(const std::string& text, float& value) {
  std::string_view body(text);
  bool negative = false;
  // The sign is taken off here and applied at the end, because std::from_chars does not accept a
  // leading '+'.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoringCase(body, "nan")) {
    value = negative ? -std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (EqualsIgnoringCase(body, "inf") || EqualsIgnoringCase(body, "infinity")) {
    value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return true;
  }
  // The grammar check sees the full text, sign included, and keeps out spellings that
  // std::from_chars would take by itself, such as "nan(1)".
  if (!IsDecimalNumber(text) || body.empty() || body[0] == '+' || body[0] == '-') return false;
  float parsed = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), parsed);
  // A number outside the float range, such as "1e999", is refused rather than read as infinity.
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}

bool ConfigAttribute::parse(const std::string& text, bool& value) {
  // Case matters here: "True" reads as false.
  value = text == "true" || text == "1";
  return true;
}

std::string ConfigAttribute::format(float value) {
  char buffer[64];
  // Nine significant digits are enough to tell any two floats apart, so a finite value survives
  // being written and read back.
  std::snprintf(buffer, sizeof buffer, "%.*g", 9, static_cast<double>(value));
  return buffer;
}

ConfigAttribute::operator int() const {
  int value = 0;
  if (!parse(mText, value)) throw_domain_error(NURAX_HERE, "Cannot convert value to Int");
  return value;
}

ConfigAttribute::operator unsigned int() const {
  unsigned int value = 0;
  if (!parse(mText, value)) throw_domain_error(NURAX_HERE, "Cannot convert value to UInt");
  return value;
}

ConfigAttribute::operator float() const {
  float value = 0;
  if (!parse(mText, value)) throw_domain_error(NURAX_HERE, "Cannot convert value to float");
  return value;
}

// The result of parse can be ignored, as the bool form reports no failure.
ConfigAttribute::operator bool() const {
  bool value = false;
  parse(mText, value);
  return value;
}

ConfigAttribute& ConfigAttribute::operator=(int value) {
  mText = std::to_string(value);
  return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int value) {
  mText = std::to_string(value);
  return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float value) {
  mText = format(value);
  return *this;
}

ConfigAttribute& ConfigAttribute::operator=(bool value) {
  mText = value ? "true" : "false";
  return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const std::string& text) {
  mText = text;
  return *this;
}

// Without this overload a string literal would pick the bool assignment, since pointer to bool is
// a standard conversion and ranks before building a std::string. Null becomes empty text.
ConfigAttribute& ConfigAttribute::operator=(const char* text) {
  mText = text != nullptr ? text : "";
  return *this;
}

}  // namespace nurax::lark
