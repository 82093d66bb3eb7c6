/*
 * Converts numbers and pairs of ints to the text stored for a property and back. Reading is
 * lenient for single numbers, which fall back to 0, while pairs report through their result
 * whether enough numbers were found. Both pair types go through the same templates, so their forms
 * cannot drift apart.
 */
#include "config/property_text.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "config/number_text.h"

namespace nurax::properties {

int text_to_int(const std::string& text) {
  // Parsing in the wider type lets the result be clamped: "99999999999" gives 2147483647, and
  // "12abc" gives 12.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float text_to_float(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

namespace {

std::string float_text(float value, int digits) {
  std::ostringstream out;
  // The global C++ locale could otherwise bring in a decimal comma or digit grouping.
  out.imbue(std::locale::classic());
  out.precision(digits);
  out << value;
  return out.str();
}

// Reads up to three numbers, so that callers can tell two from more; the
// value takes the first two when there are at least two.
template <class T>
unsigned read_pair(const std::string& text, T& value) {
  int numbers[3];
  const unsigned count = lark::parse_ints(text, numbers, 3);
  if (count >= 2) value = T(numbers[0], numbers[1]);
  return count;
}

template <class T>
bool read_exact_pair(const std::string& text, T& value) {
  // Reading into a local leaves the caller's value alone when the count is wrong.
  T read;
  if (read_pair(text, read) != 2) return false;
  value = read;
  return true;
}

std::string pair_text(int a, int b) { return std::to_string(a) + "; " + std::to_string(b); }

}  // namespace

std::string float_to_text(float value) {
  // 0.1f stays "0.1", but 16777216 becomes "1.67772e+07", which reads back as 16777200, so it is
  // written again as "16777216".
  std::string text = float_text(value, 6);
  // Nine significant digits always read back as the same float.
  if (std::isfinite(value) && text_to_float(text) != value) text = float_text(value, 9);
  return text;
}

std::string to_text(const math::Point2<int>& value) { return pair_text(value.x, value.y); }
std::string to_text(const math::Dimensions2<int>& value) { return pair_text(value.width, value.height); }

// "1; 2; 3" is accepted here as 1 and 2, whereas from_text_exact refuses it.
bool from_text(const std::string& text, math::Point2<int>& value) { return read_pair(text, value) >= 2; }
bool from_text(const std::string& text, math::Dimensions2<int>& value) { return read_pair(text, value) >= 2; }

bool from_text_exact(const std::string& text, math::Point2<int>& value) { return read_exact_pair(text, value); }
bool from_text_exact(const std::string& text, math::Dimensions2<int>& value) { return read_exact_pair(text, value); }

}  // namespace nurax::properties
