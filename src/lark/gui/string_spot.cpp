/*
 * Draws one line of text from an image that is rendered on first need. Changing the text, font or
 * colour only discards that image and the next draw renders it again, so several changes between
 * two draws cost one rendering. The measured text size gives the image its dimensions, which is
 * why text and font changes must go through text_changed.
 */
#include "lark/gui/string_spot.h"

#include <algorithm>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "lark/gui/spot_text_image.h"

namespace nurax::lark {

struct StringSpot::Record {
  std::wstring text;
  boost::shared_ptr<Lark::Font> font;
  Lark::Color color;
  bool centered = false;
  float angle = 0;
  std::unique_ptr<Lark::MemoryImage> image;
  math::Dimensions2<int> text_size;

  void text_changed() {
    // The size is computed at once rather than at the next draw, so text_dimensions is right
    // straight after a change.
    text_size = font && !text.empty() ? spot_text_size(*font, text) : math::Dimensions2<int>();
    image.reset();
  }
};

StringSpot::StringSpot() : record_(std::make_unique<Record>()) {}

StringSpot::~StringSpot() = default;

void StringSpot::set_text(const std::wstring& text) {
  if (text == record_->text) return;
  record_->text = text;
  record_->text_changed();
}

void StringSpot::set_font(const boost::shared_ptr<Lark::Font>& font) {
  if (font == record_->font) return;
  record_->font = font;
  record_->text_changed();
}

void StringSpot::set_color(const Lark::Color& color) {
  if (color != record_->color) record_->image.reset();
  record_->color = color;
}

void StringSpot::set_centered() { record_->centered = true; }

bool StringSpot::centered() const { return record_->centered; }

void StringSpot::set_angle(float radians) { record_->angle = radians; }

const std::wstring& StringSpot::text() const { return record_->text; }

const boost::shared_ptr<Lark::Font>& StringSpot::font() const { return record_->font; }

const Lark::Color& StringSpot::color() const { return record_->color; }

const math::Dimensions2<int>& StringSpot::text_dimensions() const { return record_->text_size; }

void StringSpot::on_draw(Lark::Graphics* g) {
  Record& r = *record_;
  if (r.text.empty() || !r.font) return;
  if (!r.image) r.image = render_spot_text(*r.font, r.text, r.color, r.text_size);
  Lark::MemoryImage* image = r.image.get();
  const Lark::Rect src(0, 0, std::min(dimensions().width, image->GetWidth()), image->GetHeight());
  // A centred spot with its left edge at 100 and a drawn width of 60 starts at 70; the cut width
  // is halved, so text cut to a narrow spot still sits around that edge.
  const int x = r.centered ? rect().left - src.mWidth / 2 : rect().left;
  const int y = rect().top;
  if (r.angle == 0) {
    g->DrawImage(image, x, y, src);
  } else {
    g->DrawImageRotated(image, x, y, r.angle, image->GetWidth() / 2, image->GetHeight() / 2);
  }
}

}  // namespace nurax::lark
