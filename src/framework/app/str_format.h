// printf-style formatting into narrow and wide strings.
#pragma once

#include <cstdarg>
#include <string>

namespace Lark {

// The longest text the formatters give; a longer result is cut to it.
inline constexpr int max_formatted_length = 1310720;

// Each gives an empty text when it cannot be formatted (a character that the
// current locale cannot convert, for one).
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vStrFormat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::wstring WStrFormat(const wchar_t* format, ...);
std::wstring vWStrFormat(const wchar_t* format, va_list args);

}  // namespace Lark
