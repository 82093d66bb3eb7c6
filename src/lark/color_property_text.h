// The text form of colour properties: red, green, blue and alpha joined by
// "; ". Reads take the first three numbers as red, green and blue and a
// fourth as alpha (255 without one); with fewer than three the colour is
// opaque black. Updaters ignore texts with fewer than three numbers and
// keep the low eight bits of each component.
#pragma once

#include <string>

#include "config/property_text.h"
#include "framework/color.h"

namespace nurax::properties {

std::string to_text(const Lark::Color& color);
// The colour is first set to opaque black; false with fewer than three
// numbers. Components are taken as full ints.
bool from_text(const std::string& text, Lark::Color& color);

template <>
struct PropertyText<Lark::Color> {
  static std::string format(const Lark::Color& color) { return to_text(color); }
  static Lark::Color read(const std::string& text, const Lark::Color&) {
    Lark::Color color;
    from_text(text, color);
    return color;
  }
  static bool parse(const std::string& text, Lark::Color& color);
};

}  // namespace nurax::properties
