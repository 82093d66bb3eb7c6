// nurax::lark::OrientedString: one line of text turned by an angle about
// the centre of its visible part, rendered once into a cached image.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "framework/color.h"
#include "lark/gui/basic_spot.h"

namespace Lark {
class Font;
}

namespace nurax::lark {

class OrientedString : public BasicSpot {
 public:
  OrientedString();
  ~OrientedString() override;

  // Text, font and angle changes recompute the text size and drop the
  // cached image; every colour set drops it, the same colour too.
  void set_text(const std::wstring& text);
  void set_font(const boost::shared_ptr<Lark::Font>& font);
  void set_angle(float radians);
  void set_color(const Lark::Color& color);

  const std::wstring& text() const;
  const boost::shared_ptr<Lark::Font>& font() const;
  const Lark::Color& color() const;
  float angle() const;
  // With a font, the text's width + 20 (20 for an empty text) by the
  // font's height; (0, 0) without one.
  const math::Dimensions2<int>& text_dimensions() const;

 protected:
  void on_draw(Lark::Graphics* g) override;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
