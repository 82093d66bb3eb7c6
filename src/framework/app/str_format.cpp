#include "framework/app/str_format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace Lark {

namespace {

// Most texts fit a buffer of this size on the stack.
constexpr int first_size = 160;

}  // namespace

std::string StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vStrFormat(format, args);
  va_end(args);
  return text;
}

std::string vStrFormat(const char* format, va_list args) {
  char first[first_size + 1];
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(first, sizeof first, format, args);
  std::string text;
  if (length >= 0 && length <= first_size) {
    text.assign(first, static_cast<std::size_t>(length));
  } else if (length > first_size) {
    // The formatter told the length: format again into a buffer that holds it.
    const int kept = std::min(length, max_formatted_length);
    text.assign(static_cast<std::size_t>(kept) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(kept));
  }
  va_end(again);
  return text;
}

std::wstring WStrFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = vWStrFormat(format, args);
  va_end(args);
  return text;
}

std::wstring vWStrFormat(const wchar_t* format, va_list args) {
  // The wide formatter cannot tell how long a text is that does not fit its
  // buffer, nor tell that from a text it cannot format; a growing stream can.
  wchar_t* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_wmemstream(&data, &size);
  if (stream == nullptr) return {};
  const int length = std::vfwprintf(stream, format, args);
  std::fclose(stream);
  std::wstring text;
  if (length >= 0) text.assign(data, std::min(size, static_cast<std::size_t>(max_formatted_length)));
  std::free(data);
  return text;
}

}  // namespace Lark
