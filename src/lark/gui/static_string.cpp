/*
 * Reads a line's text, font and colour from a skin node into a string spot, which holds all of
 * that state and draws it. The setters and getters work on the spot directly, so the control keeps
 * no copy that could go stale. Sizes run apart: a resize gives the spot the size of its text,
 * while the control keeps its own.
 */
#include "lark/gui/static_string.h"

#include "framework/graphics/font.h"
#include "lark/gui/skin.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {

StaticString::StaticString() : spot_(std::make_unique<StringSpot>()) {}

StaticString::StaticString(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), spot_(std::make_unique<StringSpot>()) {}

StaticString::StaticString(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path, lang_property_manager_id), spot_(std::make_unique<StringSpot>()) {
  if (!skin_path.empty()) read_skin(skin_path);
}

StaticString::StaticString(const std::string& skin_path)
    : BasicStatic(skin_path, lang_property_manager_id), spot_(std::make_unique<StringSpot>()) {
  if (!skin_path.empty()) read_skin(skin_path);
}

StaticString::~StaticString() = default;

void StaticString::read_skin(const std::string& path) {
  Skin* main = skin();
  // Without a skin the spot has neither text nor font, so it draws nothing until the setters
  // supply both.
  if (main == nullptr) return;
  spot_->set_dimensions(dimensions());
  spot_->set_text(main->text(path));
  const std::string font_node = path + "/font";
  boost::shared_ptr<Lark::Font> font = main->font_at(font_node);
  // The fallback font is optional: without it the text is not drawn.
  if (!font) font = main->find_font(font_node);
  spot_->set_font(font);
  spot_->set_color(main->color(path));
}

void StaticString::set_text(const std::wstring& text) { spot_->set_text(text); }

const std::wstring& StaticString::text() const { return spot_->text(); }

void StaticString::set_font(const boost::shared_ptr<Lark::Font>& font) { spot_->set_font(font); }

void StaticString::set_color(const Lark::Color& color) { spot_->set_color(color); }

const math::Dimensions2<int>& StaticString::text_dimensions() const { return spot_->text_dimensions(); }

void StaticString::center_text() {
  spot_->set_centered();
  // A centred spot draws around its left edge, so that edge goes to the middle: in a control 200
  // wide it sits at 100, and 80 pixels of text start at 60.
  spot_->set_position({dimensions().width / 2, spot_->rect().top});
}

void StaticString::on_draw(Lark::Graphics* g) { spot_->draw(g); }

void StaticString::adjust_dimensions(math::Dimensions2<int>&) { spot_->set_dimensions(spot_->text_dimensions()); }

}  // namespace nurax::lark
