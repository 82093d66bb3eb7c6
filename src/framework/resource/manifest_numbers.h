// Numbers as the resource manifest writes them in attribute texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark {

// A decimal number from the start of the text: white space, a sign, then
// digits; 0 without digits. Saturates at the int32 limits.
std::int32_t ManifestInt(const std::string& text);
// Numbers separated by commas; every comma starts a new one, so "" is {0}.
std::vector<std::int32_t> ManifestIntList(const std::string& text);
// scanf's "%x", "%lf" and "%d": true with the value when the text starts
// with one (after white space), else false with out unchanged.
[[nodiscard]] bool ManifestHex(const std::string& text, std::uint32_t& out);
[[nodiscard]] bool ManifestDouble(const std::string& text, double& out);
[[nodiscard]] bool ManifestSignedInt(const std::string& text, std::int32_t& out);

}  // namespace Lark
