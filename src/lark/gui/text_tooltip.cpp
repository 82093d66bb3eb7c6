#include "lark/gui/text_tooltip.h"

#include <algorithm>

#include "foundation/text.h"
#include "framework/app/lark_app_base.h"
#include "lark/gui/basic_static.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skin.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {

// The text as one line cut at the layout width; a multi-line text control
// takes its place once there is one.
class TextTooltip::Content : public BasicStatic {
 public:
  StringSpot spot;

  // The text's size, no wider than the width.
  void fit(int width) {
    const math::Dimensions2<int> text = spot.text_dimensions();
    const math::Dimensions2<int> size(std::min(width, text.width), text.height);
    spot.set_dimensions(size);
    set_dimensions(size);
  }

 protected:
  void on_draw(Lark::Graphics* g) override { spot.draw(g); }
};

struct TextTooltip::Record {
  std::shared_ptr<Content> content = std::make_shared<Content>();
  int margin_left = 0;
  int margin_top = 0;
  int margin_right = 0;
  int margin_bottom = 0;
  int width = 0;
  int layout_width = 0;
  std::function<void()> click_handler;
};

namespace {

int window_width() {
  const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
  return app == nullptr ? 0 : app->mWidth;
}

}  // namespace

TextTooltip::TextTooltip(const std::string& skin_path, const std::wstring& text)
    : Tooltip(skin_path, common_property_manager_id), record_(std::make_unique<Record>()) {
  init(skin_path, nullptr, text);
}

TextTooltip::TextTooltip(const std::string& skin_path, const boost::shared_ptr<Lark::Font>& font,
                         const std::wstring& text)
    : Tooltip(skin_path, common_property_manager_id), record_(std::make_unique<Record>()) {
  init(skin_path, &font, text);
}

TextTooltip::~TextTooltip() = default;

void TextTooltip::init(const std::string& skin_path, const boost::shared_ptr<Lark::Font>* font,
                       const std::wstring& text) {
  Content& content = *record_->content;
  content.set_position({padding_left(), padding_top()});
  Skin* main = skin();
  std::wstring shown = text;
  if (main != nullptr) {
    if (text.empty()) {
      shown = main->text(skin_path + "/text");
    } else if (const std::string path = to_narrow(text); main->text_exists(path)) {
      shown = main->text(path);
    }
    content.spot.set_font(font != nullptr ? *font : main->find_font(skin_path + "/font"));
    content.spot.set_color(main->color(skin_path + "/text"));
  } else if (font != nullptr) {
    content.spot.set_font(*font);
  }
  content.spot.set_text(shown);
  layout();
}

void TextTooltip::layout() {
  Record& r = *record_;
  r.layout_width = r.width != 0 ? r.width : window_width() / 3;
  r.content->set_dimensions({r.layout_width, 0});
  r.content->fit(r.layout_width);
  set_content(r.content);
  const int left = padding_left() + r.margin_left;
  const int top = padding_top() + r.margin_top;
  const int right = padding_right() + r.margin_right;
  const int bottom = padding_bottom() + r.margin_bottom;
  r.content->set_position({left, top});
  const math::Dimensions2<int> size = r.content->dimensions();
  set_dimensions({size.width + left + right, size.height + top + bottom});
}

void TextTooltip::set_text(const std::wstring& text) {
  record_->content->spot.set_text(text);
  layout();
}

const std::wstring& TextTooltip::text() const { return record_->content->spot.text(); }

void TextTooltip::set_margins(int left, int top, int right, int bottom) {
  record_->margin_left = left;
  record_->margin_top = top;
  record_->margin_right = right;
  record_->margin_bottom = bottom;
  layout();
}

void TextTooltip::set_width(int width) {
  record_->width = width;
  layout();
}

int TextTooltip::layout_width() const { return record_->layout_width; }

void TextTooltip::set_click_handler(std::function<void()> handler) { record_->click_handler = std::move(handler); }

const Control& TextTooltip::text_control() const { return *record_->content; }

events::InterestFlag TextTooltip::accepts_event(const events::Event& event) {
  return dynamic_cast<const SelectPressEvent*>(&event) != nullptr;
}

events::HandledFlag TextTooltip::handle_event(const events::Event& event) {
  const auto* press = dynamic_cast<const SelectPressEvent*>(&event);
  if (press == nullptr || event.handled() != nullptr || !hit_test(press->position()) || !record_->click_handler) {
    return false;
  }
  record_->click_handler();
  return true;
}

std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const std::wstring& text) {
  return std::make_shared<TextTooltip>(skin_path, text);
}

std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const boost::shared_ptr<Lark::Font>& font,
                                               const std::wstring& text) {
  return std::make_shared<TextTooltip>(skin_path, font, text);
}

}  // namespace nurax::lark
