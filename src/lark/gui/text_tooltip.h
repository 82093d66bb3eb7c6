// nurax::lark::TextTooltip, a tooltip showing a skinned text laid out a
// given width (a third of the window unless set), sized to the text plus
// its padding and extra margins; a click on it can be handled.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "lark/gui/tooltip.h"

namespace Lark {
class Font;
}

namespace nurax::lark {

class TextTooltip : public Tooltip {
 public:
  // An empty text shows the skin text "<path>/text"; a text that is a path
  // of the text file shows that text; any other text is shown as it is.
  // The font is the resource "<path>/font" unless given, the colour the
  // skin colour of "<path>/text".
  TextTooltip(const std::string& skin_path, const std::wstring& text);
  TextTooltip(const std::string& skin_path, const boost::shared_ptr<Lark::Font>& font, const std::wstring& text);
  ~TextTooltip() override;

  void set_text(const std::wstring& text);
  const std::wstring& text() const;
  // Added to the tooltip's padding.
  void set_margins(int left, int top, int right, int bottom);
  // 0 lays the text out a third of the window's width.
  void set_width(int width);
  // The width the text was last laid out in.
  int layout_width() const;
  void set_click_handler(std::function<void()> handler);
  // The control that shows the text.
  const Control& text_control() const;

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override;
  events::HandledFlag handle_event(const events::Event& event) override;

 private:
  struct Record;

  void init(const std::string& skin_path, const boost::shared_ptr<Lark::Font>* font, const std::wstring& text);
  void layout();

  std::unique_ptr<Record> record_;
};

std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const std::wstring& text);
std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const boost::shared_ptr<Lark::Font>& font,
                                               const std::wstring& text);

}  // namespace nurax::lark
