// nurax::lark::StaticText, a passive control showing a multi-line skinned
// text through a text spot that fills it; it can fit itself to its text and
// type the text on a few characters at a time, each group fading in.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "framework/color.h"
#include "lark/gui/basic_static.h"

namespace Lark {
class Font;
}

namespace nurax::lark {

class TextSpot;

class StaticText : public BasicStatic {
 public:
  // The forms without a skin path read nothing. With a path, unless skin
  // reading is disabled, the size, text, colour and font come from the
  // skin: the font named by the "id" of "<path>/font", else the font
  // resource "<path>/font", else none (nothing is drawn).
  StaticText();
  explicit StaticText(Control* parent);
  StaticText(Control* parent, const std::string& skin_path);
  explicit StaticText(const std::string& skin_path);
  ~StaticText() override;

  // Restarts a running type-on, even for the same text.
  void set_text(const std::wstring& text);
  const std::wstring& text() const;
  void set_font(const boost::shared_ptr<Lark::Font>& font);
  const boost::shared_ptr<Lark::Font>& font() const;
  void set_color(const Lark::Color& color);
  TextSpot& text_spot();
  const TextSpot& text_spot() const;

  // Wraps the text at the control's width, then takes the text's size.
  void fit_to_text();

  // Step characters more every period seconds; a period of 0 or less turns the
  // type-on off (the next set_text then shows the whole text).
  void set_type_on(int step, float period);
  void restart_type_on();
  // Advances the type-on; the owner calls it once per frame.
  void update_type_on(float seconds);
  // Characters fully shown; line breaks count, though they are not drawn.
  int shown_count() const;
  bool type_on_finished() const;
  void show_all();

 protected:
  void on_draw(Lark::Graphics* g) override;
  // The spot follows every resize; the requested size stays.
  void adjust_dimensions(math::Dimensions2<int>& requested) override;

 private:
  class Impl;

  void read_skin(const std::string& path);

  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
