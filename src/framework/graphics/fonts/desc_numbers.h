// The descriptor language's number texts: decimal or 0x-hexadecimal
// integers and plain decimal reals.
#pragma once

#include <string>

namespace Lark {

// 12, -7, 0x1F parse; a sign '+', a fraction or "x5" fail. Wraps like
// 32-bit unsigned arithmetic. out is 0 on failure.
[[nodiscard]] bool ParseInteger(const std::wstring& text, int& out);
// Digits with one optional '.', an optional leading '-'; no exponent.
[[nodiscard]] bool ParseReal(const std::wstring& text, double& out);

}  // namespace Lark
