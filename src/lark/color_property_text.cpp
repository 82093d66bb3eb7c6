/*
 * Converts colours to and from "red; green; blue; alpha" text, with both readers sharing one
 * routine and differing in the mask they pass.
 */
#include "lark/color_property_text.h"

#include "config/number_text.h"

namespace nurax::properties {

namespace {

// The colour of up to four numbers; false with fewer than three.
bool read_color(const std::string& text, Lark::Color& color, int mask) {
  int numbers[4];
  const unsigned count = lark::parse_ints(text, numbers, 4);
  // Leaves the colour untouched, so parse() keeps the caller's value while from_text() has already
  // reset it.
  if (count < 3) return false;
  color = Lark::Color(numbers[0] & mask, numbers[1] & mask, numbers[2] & mask, count > 3 ? numbers[3] & mask : 255);
  return true;
}

}  // namespace

std::string to_text(const Lark::Color& color) {
  return std::to_string(color.mRed) + "; " + std::to_string(color.mGreen) + "; " + std::to_string(color.mBlue) + "; " +
         std::to_string(color.mAlpha);
}

bool from_text(const std::string& text, Lark::Color& color) {
  color = Lark::Color();
  return read_color(text, color, ~0);
}

bool PropertyText<Lark::Color>::parse(const std::string& text, Lark::Color& color) {
  // Keeps the low byte: 300 becomes 44 here but stays 300 in from_text(), whose mask has every bit
  // set.
  return read_color(text, color, 0xFF);
}

}  // namespace nurax::properties
