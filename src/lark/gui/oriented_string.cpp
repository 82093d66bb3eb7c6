/*
 * Draws one line of text at an angle from a cached picture. The setters store their value and drop
 * the picture, and the next draw that has a text and a font renders it again, so several changes
 * between two draws cost one rendering. The text size is measured in the setters, so it is current
 * before anything has been drawn.
 */
#include "lark/gui/oriented_string.h"

#include <algorithm>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "lark/gui/spot_text_image.h"

namespace nurax::lark {

struct OrientedString::Record {
  std::wstring text;
  boost::shared_ptr<Lark::Font> font;
  Lark::Color color;
  float angle = 0;
  std::unique_ptr<Lark::MemoryImage> image;
  math::Dimensions2<int> text_size;

  void picture_changed() {
    text_size = font ? spot_text_size(*font, text) : math::Dimensions2<int>();
    image.reset();
  }
};

OrientedString::OrientedString() : record_(std::make_unique<Record>()) {}

OrientedString::~OrientedString() = default;

void OrientedString::set_text(const std::wstring& text) {
  if (text == record_->text) return;
  record_->text = text;
  record_->picture_changed();
}

void OrientedString::set_font(const boost::shared_ptr<Lark::Font>& font) {
  if (font == record_->font) return;
  record_->font = font;
  record_->picture_changed();
}

void OrientedString::set_angle(float radians) {
  if (radians == record_->angle) return;
  record_->angle = radians;
  record_->picture_changed();
}

// The measured size does not depend on the colour, so only the image is dropped.
void OrientedString::set_color(const Lark::Color& color) {
  record_->color = color;
  record_->image.reset();
}

const std::wstring& OrientedString::text() const { return record_->text; }

const boost::shared_ptr<Lark::Font>& OrientedString::font() const { return record_->font; }

const Lark::Color& OrientedString::color() const { return record_->color; }

float OrientedString::angle() const { return record_->angle; }

const math::Dimensions2<int>& OrientedString::text_dimensions() const { return record_->text_size; }

void OrientedString::on_draw(Lark::Graphics* g) {
  Record& r = *record_;
  if (r.text.empty() || !r.font) return;
  if (!r.image) r.image = render_spot_text(*r.font, r.text, r.color, r.text_size);
  // A spot narrower than the picture cuts it off on the right: 80 against a picture of 120 draws
  // the left 80 columns. The height is not limited.
  const Lark::Rect src(0, 0, std::min(dimensions().width, r.image->GetWidth()), r.image->GetHeight());
  g->DrawImageRotated(r.image.get(), rect().left, rect().top, r.angle, &src);
}

}  // namespace nurax::lark
