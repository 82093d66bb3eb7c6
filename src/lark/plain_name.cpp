/*
 * Tests a name against a fixed set of ASCII characters and a length limit, and replaces a language
 * code that fails with the default.
 */
#include "lark/plain_name.h"

#include "foundation/log/log.h"

namespace nurax::lark {

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > max_plain_name_length) return false;
  for (char c : name) {
    // Spelled-out ranges do not depend on the locale, as isalnum would; dots, slashes and spaces
    // fail.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string plain_localization(std::string_view code) {
  if (code.empty() || is_plain_name(code)) return std::string(code);
  io::log_warning.message() << "language code '" << code << "' is not a plain name; using '" << default_localization
                            << "'";
  return default_localization;
}

}  // namespace nurax::lark
