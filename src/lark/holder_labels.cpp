/*
 * Computes boxes, text starts and baselines for a rectangle's labels without drawing anything. The
 * position label comes first, because the name label must keep clear of it.
 */
#include "lark/holder_labels.h"

namespace nurax::lark {

std::vector<HolderLabel> holder_labels(const Lark::Rect& holder, const std::wstring& name, const HolderLabelFont& font,
                                       int window_height) {
  const int x = holder.mX;
  const int y = holder.mY;
  const int w = holder.mWidth;
  const int h = holder.mHeight;
  const int box_height = font.height + 2;
  std::vector<HolderLabel> labels;

  HolderLabel position;
  position.text = std::to_wstring(x) + L"; " + std::to_wstring(y);
  const int position_width = font.width(position.text);
  // Without room above the rectangle the top labels go inside, one pixel in.
  const bool inside = y - font.height - 2 < 0;
  const int top = inside ? y + 1 : y - font.height - 2;
  const int baseline = inside ? y + font.ascent + 2 : y - 4;
  position.box = Lark::Rect(inside ? x + 1 : x, top, position_width + 4, box_height);
  position.text_x = position.box.mX + 2;
  position.baseline = baseline;
  labels.push_back(position);

  if (!name.empty()) {
    HolderLabel label;
    label.text = name;
    const int name_width = font.width(name);
    int left = x + (w - name_width) / 2 + (inside ? 1 : 0);
    const int position_right = position.box.mX + position.box.mWidth;
    // The name is centred unless it would touch the position label. If that box ends at 154 and
    // centring gives 110, the name starts at 155.
    if (position_right >= left) left = position_right + 1;
    label.box = Lark::Rect(left, top, name_width + 4, box_height);
    label.text_x = left + 2;
    label.baseline = baseline;
    labels.push_back(label);
  }

  HolderLabel size;
  size.text = std::to_wstring(w) + L" x " + std::to_wstring(h);
  const int size_width = font.width(size.text);
  // Past the window's bottom the size label goes inside, above the edge.
  if (font.height + y + h + 2 > window_height) {
    size.box = Lark::Rect(x + w - size_width - 5, y + h - font.height - 3, size_width + 4, box_height);
    size.baseline = y + h - 3;
  } else {
    size.box = Lark::Rect(x + w - size_width - 4, y + h, size_width + 4, box_height);
    size.baseline = y + h + font.ascent + 1;
  }
  // Holds for both cases: the text starts two pixels into the inside box and one into the outside
  // box.
  size.text_x = x + w - size_width - 3;
  labels.push_back(size);
  return labels;
}

}  // namespace nurax::lark
