// nurax::lark::StringSpot: one line of text, rendered once into a cached
// image and blitted from it, cut to the spot's width, optionally centred on
// the spot's left edge and turned by an angle.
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

class StringSpot : public BasicSpot {
 public:
  StringSpot();
  ~StringSpot() override;

  // Text and font changes recompute the text size and drop the cached
  // image; a colour change drops it; setting what is already set keeps it.
  void set_text(const std::wstring& text);
  void set_font(const boost::shared_ptr<Lark::Font>& font);
  void set_color(const Lark::Color& color);
  // There is no way back: a centred spot stays centred.
  void set_centered();
  bool centered() const;
  // Applied when drawing; the cached image is kept.
  void set_angle(float radians);

  const std::wstring& text() const;
  const boost::shared_ptr<Lark::Font>& font() const;
  const Lark::Color& color() const;
  // (0, 0) without a font or text.
  const math::Dimensions2<int>& text_dimensions() const;

 protected:
  void on_draw(Lark::Graphics* g) override;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

}  // namespace nurax::lark
