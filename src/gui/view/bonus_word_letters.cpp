#include "gui/view/bonus_word_letters.h"

#include <string>

#include "foundation/text.h"

namespace nurax::ob::gui {

std::size_t character_of_byte(std::string_view text, std::size_t byte_index) {
  // Decoding runs left to right, so the text up to the byte splits into the
  // same characters as the whole; a character cut short still counts as one.
  return to_wide(std::string(text.substr(0, byte_index + 1))).size() - 1;
}

}  // namespace nurax::ob::gui
