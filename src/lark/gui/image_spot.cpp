/*
 * Stores an image with its drawing options and applies them together in on_draw, so the setters
 * only record values and their order doesn't matter. Drawing starts at the corner of the spot's
 * rectangle, moves to the centred place if asked, then takes one of two ways: an unscaled image is
 * cut to the spot's size, while a scaled one is drawn whole and may reach beyond the spot.
 */
#include "lark/gui/image_spot.h"

#include <algorithm>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "lark/gui/spot_drawing_state.h"

namespace nurax::lark {

struct ImageSpot::Record {
  boost::shared_ptr<Lark::Image> image;
  Lark::Rect source;
  bool has_source = false;
  bool centered = false;
  Lark::Color color = Lark::Color::White;
  float scale = 1;
  bool mirror = false;
};

ImageSpot::ImageSpot() : record_(std::make_unique<Record>()) {}

ImageSpot::~ImageSpot() = default;

void ImageSpot::set_image(const boost::shared_ptr<Lark::Image>& image) { record_->image = image; }

const boost::shared_ptr<Lark::Image>& ImageSpot::image() const { return record_->image; }

math::Dimensions2<int> ImageSpot::image_dimensions() const {
  const Lark::Image* image = record_->image.get();
  // A missing image counts as size (0, 0), which also makes source_rect() empty when no rectangle
  // is set.
  return image ? math::Dimensions2<int>(image->GetWidth(), image->GetHeight()) : math::Dimensions2<int>();
}

void ImageSpot::set_source_rect(int x, int y, int width, int height) {
  record_->source = Lark::Rect(x, y, width, height);
  record_->has_source = true;
}

// The stored rectangle stays behind, but source_rect() ignores it while the flag is off.
void ImageSpot::clear_source_rect() { record_->has_source = false; }

Lark::Rect ImageSpot::source_rect() const {
  if (record_->has_source) return record_->source;
  const math::Dimensions2<int> size = image_dimensions();
  return Lark::Rect(0, 0, size.width, size.height);
}

void ImageSpot::set_centered(bool centered) { record_->centered = centered; }

bool ImageSpot::centered() const { return record_->centered; }

void ImageSpot::set_color(const Lark::Color& color) { record_->color = color; }

const Lark::Color& ImageSpot::color() const { return record_->color; }

void ImageSpot::set_scale(float scale) { record_->scale = scale; }

float ImageSpot::scale() const { return record_->scale; }

void ImageSpot::set_mirror(bool mirror) { record_->mirror = mirror; }

bool ImageSpot::mirror() const { return record_->mirror; }

void ImageSpot::on_draw(Lark::Graphics* g) {
  const Record& r = *record_;
  Lark::Image* image = r.image.get();
  if (image == nullptr) return;
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const math::Dimensions2<int> spot = dimensions();
  int x = rect().left;
  int y = rect().top;
  if (r.centered) {
    // For a 100 wide spot and a 60 wide image this adds 20; an image wider than the spot gives a
    // negative shift.
    x += (spot.width - width) / 2;
    y += (spot.height - height) / 2;
  }
  // A named object, so it lives until the function returns and covers the draw calls below.
  const SpotTint tint(*g, r.color);
  const float s = r.scale;
  // An exact comparison is enough because 1 is the stored default, and a float holds it exactly.
  if (s != 1) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Half of the size lost goes to each side, which keeps the centre in place: a 100x60 image at
    // scale 0.5 is drawn 50x30, shifted by (25, 15). A scale above 1 makes the shift negative, so
    // the image grows evenly outwards.
    const Lark::Rect dest(x + round_to_pixel((1 - s) * w * 0.5f), y + round_to_pixel((1 - s) * h * 0.5f),
                          round_to_pixel(w * s), round_to_pixel(h * s));
    g->DrawImageMirror(image, dest, Lark::Rect(0, 0, width, height), r.mirror);
  } else {
    // The smaller of spot and image on each axis, so the source never reaches outside the image.
    g->DrawImageMirror(image, x, y, Lark::Rect(0, 0, std::min(spot.width, width), std::min(spot.height, height)),
                       r.mirror);
  }
}

}  // namespace nurax::lark
