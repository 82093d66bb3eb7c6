/*
 * Reads number lists through one stream template and pads numbers with zeros for list keys.
 */
#include "config/number_text.h"

#include <locale>
#include <sstream>

namespace nurax::lark {

namespace {

template <class T>
unsigned parse_numbers(const std::string& text, T* out, unsigned count) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  unsigned n = 0;
  while (n < count) {
    T value{};
    // out is written only after a successful read, so its elements from the returned count on keep
    // their former content.
    if (!(in >> value)) break;
    out[n++] = value;
    char separator;
    if (!(in >> separator)) break;
  }
  return n;
}

}  // namespace

unsigned parse_ints(const std::string& text, int* out, unsigned count) { return parse_numbers(text, out, count); }

unsigned parse_floats(const std::string& text, float* out, unsigned count) { return parse_numbers(text, out, count); }

std::string format_number5(int value) {
  std::string digits = std::to_string(value);
  // The test keeps the unsigned subtraction from wrapping: 123456 has six digits and comes back
  // whole.
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits;
}

}  // namespace nurax::lark
