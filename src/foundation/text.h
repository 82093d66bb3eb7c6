// Conversions between narrow text (the ANSI code page, which is UTF-8 on
// this platform) and wide text (full code points), lower-casing through a
// locale, and the UTF-16 little-endian form that stored wide texts keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>
#include <string_view>

namespace nurax {

// A Unicode scalar value: at most U+10FFFF and no surrogate.
bool is_code_point(std::uint32_t value);

// Code pages the conversions accept. The ANSI, OEM, Macintosh and thread
// code pages all mean UTF-8 here; any other code page fails.
inline constexpr unsigned ansi_code_page = 0;
inline constexpr unsigned oem_code_page = 1;
inline constexpr unsigned mac_code_page = 2;
inline constexpr unsigned thread_code_page = 3;
inline constexpr unsigned utf8_code_page = 65001;

// The conversions return the converted length in characters, or -1 on
// failure (a negative length, a null text with a length, a code page not
// listed above, a result too long for an int), leaving out as it was. An
// empty text converts to an empty text (0). An ill-formed input sequence or
// a wide value that is no code point becomes U+FFFD, as the system's own
// conversions do without strict flags.
int to_narrow(const wchar_t* text, int length, std::string& out, unsigned code_page);
// The same for a null-terminated text.
int to_narrow(const wchar_t* text, std::string& out, unsigned code_page);
// Always from the ANSI code page.
int to_wide(const char* text, int length, std::wstring& out);

// Whole-string forms on the ANSI code page; empty when the conversion fails.
std::wstring to_wide(const std::string& text);
std::string to_narrow(const std::wstring& text);
// The character at text[at] as to_wide decodes it; at moves past its bytes.
// at must lie inside the text.
wchar_t next_wide_char(std::string_view text, std::size_t& at);
// As to_wide, but a byte that begins no well-formed sequence becomes the
// wide character of the same value, so that no byte is lost.
std::wstring to_wide_keeping_bytes(std::string_view text);

// Lower-casing: each byte through the locale's ctype<char>::tolower.
void to_lower(std::string& text, const std::locale& locale);
std::string to_lower_copy(const std::string& text, const std::locale& locale);
// Makes out at least as long as [begin, end) (padding with zero bytes) and
// writes the lower-cased bytes over its start.
void to_lower_range(const char* begin, const char* end, std::string& out, const std::locale& locale);

// UTF-16: code points above U+FFFF become surrogate pairs; a lone surrogate
// (or, on encoding, a value that is no code point) becomes U+FFFD.
std::u16string to_utf16(std::wstring_view text);
std::wstring from_utf16(std::u16string_view text);
// The same as little-endian bytes, two per unit; a dangling odd byte at the
// end decodes to U+FFFD.
std::string to_utf16le(std::wstring_view text);
std::wstring from_utf16le(std::string_view bytes);

}  // namespace nurax
