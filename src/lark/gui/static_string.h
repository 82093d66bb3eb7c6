// nurax::lark::StaticString, a passive control showing one line of skinned
// text (its text, font and colour read from the skin node it is built for)
// through a string spot.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "framework/color.h"
#include "lark/gui/basic_static.h"

namespace Lark {
class Font;
}

namespace nurax::lark {

class StringSpot;

class StaticString : public BasicStatic {
 public:
  // The forms without a skin path read nothing.
  StaticString();
  explicit StaticString(Control* parent);
  // A node's "font" child names the font by its "id"; an id the manifest
  // lacks raises "Font resource not found: <id>". Without an id the font
  // resource "<path>/font" is taken when there is one.
  StaticString(Control* parent, const std::string& skin_path);
  explicit StaticString(const std::string& skin_path);
  ~StaticString() override;

  bool visually_editable() const override { return true; }

  void set_text(const std::wstring& text);
  const std::wstring& text() const;
  void set_font(const boost::shared_ptr<Lark::Font>& font);
  void set_color(const Lark::Color& color);
  // The text's width + 20 and the font's height.
  const math::Dimensions2<int>& text_dimensions() const;
  // Centres the text on the middle of the control.
  void center_text();
  const StringSpot& spot() const { return *spot_; }

 protected:
  void on_draw(Lark::Graphics* g) override;
  // The spot takes the size of its text; the control the size requested.
  void adjust_dimensions(math::Dimensions2<int>& requested) override;
  void on_resized() override {}

 private:
  void read_skin(const std::string& path);

  std::unique_ptr<StringSpot> spot_;
};

}  // namespace nurax::lark
