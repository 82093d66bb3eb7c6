// Names read from data files (a language code, a folder name) become part
// of file paths only when they are plain: letters, digits, '_' and '-', at
// most 32 characters. Anything else could reach outside the data.
#pragma once

#include <string>
#include <string_view>

namespace nurax::lark {

inline constexpr std::size_t max_plain_name_length = 32;

bool is_plain_name(std::string_view name);

// The language used when a configured code is not a plain name.
inline constexpr const char* default_localization = "en";
// The code itself when it is plain or empty (no language), else
// default_localization, with a warning.
std::string plain_localization(std::string_view code);

}  // namespace nurax::lark
