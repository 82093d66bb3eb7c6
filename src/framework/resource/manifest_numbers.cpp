/*
 * Reads numbers from the start of attribute texts with strtoll and strtod, ignoring whatever
 * follows them. Decimal integers are read as long long and then clamped to int32, while
 * hexadecimal ones are cut to 32 bits.
 */
#include "framework/resource/manifest_numbers.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Lark {
namespace {

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t Saturated(long long value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// strtoll of the text, or nothing when no digits start it.
bool ReadLongLong(const char* text, int base, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, base);
  // strtoll leaves end at the start of the text when it converts nothing, which tells "no number"
  // from a real 0.
  if (end == text) return false;
  out = value;
  return true;
}

}  // namespace

std::int32_t ManifestInt(const std::string& text) {
  long long value = 0;
  return ReadLongLong(text.c_str(), 10, value) ? Saturated(value) : 0;
}

std::vector<std::int32_t> ManifestIntList(const std::string& text) {
  std::vector<std::int32_t> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item comma is npos, and npos - start still exceeds what is left, so substr
    // takes the rest. "1,,3" gives {1, 0, 3}.
    values.push_back(ManifestInt(text.substr(start, comma - start)));
    if (comma == std::string::npos) return values;
    start = comma + 1;
  }
}

// A sign and a "0x" prefix are accepted too; "-1" gives 0xFFFFFFFF.
bool ManifestHex(const std::string& text, std::uint32_t& out) {
  long long value = 0;
  if (!ReadLongLong(text.c_str(), 16, value)) return false;
  // "%x" keeps the low 32 bits of what it read.
  out = static_cast<std::uint32_t>(static_cast<unsigned long long>(value));
  return true;
}

bool ManifestDouble(const std::string& text, double& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return false;
  out = value;
  return true;
}

bool ManifestSignedInt(const std::string& text, std::int32_t& out) {
  long long value = 0;
  if (!ReadLongLong(text.c_str(), 10, value)) return false;
  out = Saturated(value);
  return true;
}

}  // namespace Lark
