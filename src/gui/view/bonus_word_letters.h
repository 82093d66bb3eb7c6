// The bonus word is UTF-8 text, but the simulation spells it a byte at a
// time (its letters and their positions are bytes): this maps them to the
// characters the view shows.
#pragma once

#include <cstddef>
#include <string_view>

namespace nurax::ob::gui {

// The index of the character holding the byte at byte_index, characters
// counted as to_wide splits the text (an ill-formed sequence is one). The
// byte must lie inside the text.
std::size_t character_of_byte(std::string_view text, std::size_t byte_index);

}  // namespace nurax::ob::gui
