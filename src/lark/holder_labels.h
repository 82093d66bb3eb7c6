// Where the developer overlay puts the position, name and size labels of a
// holder's rectangle: outside it where the window leaves room, inside it
// at the window's top and bottom edges.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/rect.h"

namespace nurax::lark {

struct HolderLabelFont {
  int height = 0;
  int ascent = 0;
  std::function<int(const std::wstring&)> width;
};

struct HolderLabel {
  Lark::Rect box;
  int text_x = 0;
  int baseline = 0;
  std::wstring text;
};

// The position label, the name label (none for an empty name) and the size
// label of the rectangle, in that order.
std::vector<HolderLabel> holder_labels(const Lark::Rect& holder, const std::wstring& name, const HolderLabelFont& font,
                                       int window_height);

}  // namespace nurax::lark
