/*
 * Wraps one static text in a skinned tooltip. Construction picks the wording, font and colour,
 * then layout wraps the text at a width, shrinks the control to it and hands it to the base class,
 * which frames and draws it. Later changes of text, width or margins run the same layout, so the
 * tooltip's size follows at once.
 */
#include "lark/gui/text_tooltip.h"

#include "foundation/text.h"
#include "framework/app/lark_app_base.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skin.h"
#include "lark/gui/static_text.h"

namespace nurax::lark {

struct TextTooltip::Record {
  // Shared, because layout also hands this control to the base class as its content.
  std::shared_ptr<StaticText> content = std::make_shared<StaticText>();
  // The requested width; 0 means none was set, and layout then falls back to the window.
  int width = 0;
  int layout_width = 0;
  std::function<void()> click_handler;
};

namespace {

// Gives 0 when no application is current or it is of another type, and the fallback layout width
// is then 0 too.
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
  // The font goes by pointer so that init can tell a given font, even an empty one, from none.
  init(skin_path, &font, text);
}

TextTooltip::~TextTooltip() = default;

void TextTooltip::init(const std::string& skin_path, const boost::shared_ptr<Lark::Font>* font,
                       const std::wstring& text) {
  StaticText& content = *record_->content;
  content.set_position({padding_left(), padding_top()});
  Skin* main = skin();
  // Without a skin the text is shown unchanged, with no lookup and no colour set.
  std::wstring shown = text;
  if (main != nullptr) {
    if (text.empty()) {
      shown = main->text(skin_path + "/text");
    } else if (const std::string path = to_narrow(text); main->text_exists(path)) {
      shown = main->text(path);
    }
    content.set_font(font != nullptr ? *font : main->find_font(skin_path + "/font"));
    content.set_color(main->color(skin_path + "/text"));
  } else if (font != nullptr) {
    content.set_font(*font);
  }
  content.set_text(shown);
  layout();
}

void TextTooltip::layout() {
  Record& r = *record_;
  // Integer division: a window 1000 wide gives 333. The window is read at each layout, so a resize
  // counts from the next one.
  r.layout_width = r.width != 0 ? r.width : window_width() / 3;
  // The height of 0 is a placeholder that fit_to_text replaces.
  r.content->set_dimensions({r.layout_width, 0});
  // Wrapped at the layout width, then as large as the text.
  r.content->fit_to_text();
  // The tooltip places the content inside its paddings and the margins,
  // as it does again when a draw finds the content moved.
  set_content(r.content);
}

// Takes the text literally; only construction looks up skin paths.
void TextTooltip::set_text(const std::wstring& text) {
  record_->content->set_text(text);
  layout();
}

const std::wstring& TextTooltip::text() const { return record_->content->text(); }

void TextTooltip::set_margins(int left, int top, int right, int bottom) {
  // The base lays out here with the text's present size, and the call below then wraps and fits
  // the text again.
  set_content_margins(left, top, right, bottom);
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
  // A press counts only if nothing has handled it yet, it lies on the tooltip and a handler is
  // set; otherwise it is reported as unhandled.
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
