/*
 * Builds the escaped copy in a single pass over the bytes.
 */
#include "foundation/log/log_escape.h"

namespace nurax {

std::string escape_control_characters(std::string_view text) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, do not compare as negative and get
    // escaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      // High half first: 0x1B becomes "\x1b".
      out += hex_digits[c >> 4];
      out += hex_digits[c & 0xF];
    }
  }
  return out;
}

}  // namespace nurax
