#include "lark/plain_name.h"

namespace nurax::lark {

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > max_plain_name_length) return false;
  for (char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace nurax::lark
