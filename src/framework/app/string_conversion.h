// The framework's case and narrow-wide conversions. Narrow text is UTF-8;
// valid text survives a trip to wide text and back unchanged.
#pragma once

#include <string>

namespace Lark {

// Every character through towupper.
std::wstring Upper(const std::wstring& text);
// Every ASCII letter lowered; the bytes of other characters stay.
std::string Lower(const std::string& text);
// UTF-8 decoded; a byte that is no part of valid UTF-8 becomes the wide
// character of the same value.
std::wstring StringToWString(const std::string& text);
// UTF-8 encoded; empty when a character is no code point.
std::string WStringToString(const std::wstring& text);

}  // namespace Lark
