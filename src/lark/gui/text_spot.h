// nurax::lark::TextSpot: a multi-line text block in one font and colour,
// wrapped at spaces to the spot's width, aligned and clipped to the spot;
// it can show a leading part of its text with a fading tail.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "framework/color.h"
#include "lark/gui/basic_spot.h"

namespace Lark {
class Font;
}

namespace nurax::lark {

class TextSpot : public BasicSpot {
 public:
  // One laid-out line: no line breaks; its offset from the left edge and
  // from the previous line.
  struct Line {
    std::wstring text;
    int dx = 0;
    int dy = 0;
  };

  // Empty text, no font, opaque black, everything aligned top left.
  TextSpot();
  ~TextSpot() override;

  // Replaces the escapes backslash-n (line break), "&quot;" and backslash-t
  // (four spaces) and shows the whole text. A text equal to the stored one
  // keeps the layout; one with escapes never equals it.
  void set_text(const std::wstring& text);
  const std::wstring& text() const;
  void set_font(const boost::shared_ptr<Lark::Font>& font);
  const boost::shared_ptr<Lark::Font>& font() const;
  void set_color(const Lark::Color& color);
  const Lark::Color& color() const;

  // 0: lines flush left in a block placed by the horizontal alignment;
  // 1: each line centred; any other value: each line flush right.
  void set_mode(int mode);
  // Mode 0 only: 1 centres the block, 2 puts it flush right.
  void set_horizontal_alignment(int alignment);
  // 1 centres the text vertically, 2 puts it at the bottom.
  void set_vertical_alignment(int alignment);
  // Applied to the first line of every paragraph from the next layout on.
  void set_paragraph_offset(const math::Point2<int>& offset);

  // The leading characters drawn in the colour; the count characters after
  // them are drawn with the colour's alpha scaled by progress.
  void set_visible_length(int length);
  void set_reveal_position(int count, float progress);
  int visible_length() const;
  int reveal_count() const;
  float reveal_progress() const;

  // These lay the text out first when needed.
  unsigned line_count() const;
  // Empty out of range.
  std::wstring line_text(unsigned index) const;
  // (dx, dy); (0, 0) out of range.
  math::Point2<int> line_offset(unsigned index) const;
  // The widest line and the height of all lines; (0, 0) without a font.
  math::Dimensions2<int> text_dimensions() const;
  // Takes the size of the text wrapped at the current width.
  void fit_to_text();

 protected:
  void on_draw(Lark::Graphics* g) override;
  void on_resized() override;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
