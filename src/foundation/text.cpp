/*
 * Converts between UTF-8, wide text with one code point per unit, and UTF-16, and lower-cases
 * bytes through a locale. UTF-8 input runs through decode_utf8, whose callers choose between
 * U+FFFD and keeping the raw byte on bad input; wide input to the encoders passes code_point_of
 * first, so they receive only valid code points. The int-returning forms build a separate result
 * and hand it over through deliver, so a failure leaves the caller's string untouched. The
 * whole-string forms wrap these and return an empty string on failure.
 */
#include "foundation/text.h"

#include <climits>
#include <cstdint>
#include <cwchar>

namespace nurax {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The four named pages are numbered 0 to 3, so one comparison covers them; a new page constant
// must keep that range or be tested on its own.
bool is_known_code_page(unsigned code_page) { return code_page <= thread_code_page || code_page == utf8_code_page; }

// The code point of a wide unit (wchar_t is signed here), U+FFFD when it is none.
char32_t code_point_of(wchar_t unit) {
  // A negative unit wraps to a value far above 0x10FFFF and so fails the check below.
  const auto value = static_cast<std::uint32_t>(unit);
  return is_code_point(value) ? static_cast<char32_t>(value) : replacement_character;
}

// The caller must pass a valid code point, as nothing is checked here. U+20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes the sequence at text[i] into c and moves i past it. An ill-formed
// sequence gives false, with i past its longest well-formed start (at least
// one byte), so that no valid character after it is swallowed.
bool decode_utf8(std::string_view text, std::size_t& i, char32_t& c) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  // Reads before any bounds test, so i must lie inside the text on entry.
  const unsigned lead = byte(i++);
  if (lead < 0x80) {
    c = lead;
    return true;
  }
  int more = 0;
  unsigned low = 0x80, high = 0xBF;  // range of the second byte
  c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Continuation bytes, C0, C1 and anything above F4 cannot start a sequence; only this one byte
    // has been consumed.
    return false;
  }
  for (int k = 0; k < more; ++k) {
    if (i >= text.size()) return false;
    const unsigned next = byte(i);
    // The offending byte is not consumed, so the next call starts on it. In E2 82 41 the failure
    // comes at 41 with i on that byte, and 'A' survives.
    if (next < low || next > high) return false;
    c = (c << 6) | (next & 0x3F);
    ++i;
    // The narrowed range applies to the second byte alone; later bytes may be any continuation
    // byte.
    low = 0x80;
    high = 0xBF;
  }
  return true;
}

char32_t next_utf8(std::string_view text, std::size_t& i) {
  char32_t c = 0;
  return decode_utf8(text, i, c) ? c : replacement_character;
}

// Assigns result to out and gives its length, or -1 when it does not fit an int.
template <class String>
int deliver(String& result, String& out) {
  // The test comes before the swap, which is what keeps out unchanged when the result is too long.
  if (result.size() > static_cast<std::size_t>(INT_MAX)) return -1;
  out.swap(result);
  return static_cast<int>(out.size());
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Leaves 20 bits, split ten and ten. U+1F600 becomes 0xF600, whose halves 0x3D and 0x200 give
    // D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

bool is_code_point(std::uint32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

int to_narrow(const wchar_t* text, int length, std::string& out, unsigned code_page) {
  if (length < 0 || (text == nullptr && length > 0) || !is_known_code_page(code_page)) {
    return -1;
  }
  std::string result;
  result.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) append_utf8(result, code_point_of(text[i]));
  return deliver(result, out);
}

int to_narrow(const wchar_t* text, std::string& out, unsigned code_page) {
  if (text == nullptr) return -1;
  const std::size_t length = std::wcslen(text);
  if (length > static_cast<std::size_t>(INT_MAX)) return -1;
  return to_narrow(text, static_cast<int>(length), out, code_page);
}

int to_wide(const char* text, int length, std::wstring& out) {
  if (length < 0 || (text == nullptr && length > 0)) return -1;
  const std::string_view narrow(text, static_cast<std::size_t>(length));
  std::wstring result;
  // Each decoded character uses at least one byte, so the byte count is enough room for the
  // result.
  result.reserve(narrow.size());
  for (std::size_t i = 0; i < narrow.size();) {
    result += static_cast<wchar_t>(next_utf8(narrow, i));
  }
  return deliver(result, out);
}

std::wstring to_wide(const std::string& text) {
  std::wstring out;
  if (text.size() <= static_cast<std::size_t>(INT_MAX)) {
    to_wide(text.data(), static_cast<int>(text.size()), out);
  }
  return out;
}

wchar_t next_wide_char(std::string_view text, std::size_t& at) { return static_cast<wchar_t>(next_utf8(text, at)); }

std::wstring to_wide_keeping_bytes(std::string_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    char32_t c = 0;
    // A failed decode may have moved past several bytes, so i is set back to just after the first
    // and the others get their own turn. E2 82 41 gives U+00E2, U+0082 and 'A'. The unsigned cast
    // keeps bytes from 0x80 up from turning negative.
    if (!decode_utf8(text, i, c)) {
      c = static_cast<unsigned char>(text[start]);
      i = start + 1;
    }
    result += static_cast<wchar_t>(c);
  }
  return result;
}

std::string to_narrow(const std::wstring& text) {
  std::string out;
  if (text.size() <= static_cast<std::size_t>(INT_MAX)) {
    to_narrow(text.data(), static_cast<int>(text.size()), out, ansi_code_page);
  }
  return out;
}

void to_lower(std::string& text, const std::locale& locale) {
  const auto& ctype = std::use_facet<std::ctype<char>>(locale);
  for (char& c : text) c = ctype.tolower(c);
}

std::string to_lower_copy(const std::string& text, const std::locale& locale) {
  std::string copy = text;
  to_lower(copy, locale);
  return copy;
}

// end must not precede begin, or the length wraps to a huge value. An out longer than the range
// keeps its tail: "AB" written over "12345" gives "ab345" in the classic locale.
void to_lower_range(const char* begin, const char* end, std::string& out, const std::locale& locale) {
  const auto& ctype = std::use_facet<std::ctype<char>>(locale);
  const auto length = static_cast<std::size_t>(end - begin);
  if (out.size() < length) out.resize(length, '\0');
  for (std::size_t i = 0; i < length; ++i) out[i] = ctype.tolower(begin[i]);
}

std::u16string to_utf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t unit : text) append_utf16(out, code_point_of(unit));
  return out;
}

std::wstring from_utf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    char32_t c = unit;
    // The bounds test comes first so that a high surrogate at the end never looks past the text.
    // D83D DE00 joins to U+1F600 and skips the second unit; D83D 0041 gives U+FFFD, and the 0041
    // is then read on its own.
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      c = replacement_character;
    }
    out += static_cast<wchar_t>(c);
  }
  return out;
}

std::string to_utf16le(std::wstring_view text) {
  const std::u16string units = to_utf16(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    // Splitting by value puts the low byte first whatever the machine's own byte order; 0x20AC is
    // stored as AC 20.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::wstring from_utf16le(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the unsigned casts, a low byte of 0xAC would sign-extend and overwrite the high byte
    // with ones.
    units +=
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  std::wstring out = from_utf16(units);
  if (bytes.size() % 2 != 0) out += static_cast<wchar_t>(replacement_character);
  return out;
}

}  // namespace nurax
