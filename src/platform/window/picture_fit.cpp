/*
 * Works out once where the scaled picture lies in its area, then converts points both ways from
 * that rectangle. Going to the picture rounds down and coming back rounds up, so that on an
 * enlarged picture the two agree on which area pixel comes first.
 */
#include "platform/window/picture_fit.h"

#include <cstdint>

namespace nurax::platform {

namespace {

// a * b / c rounded to the nearest, in a width that holds the product.
int scaled(int a, int b, int c) { return static_cast<int>((2 * std::int64_t{a} * b + c) / (2 * std::int64_t{c})); }

// a * b / c rounded down, and up (a >= 0).
int scaled_down(int a, int b, int c) { return static_cast<int>(std::int64_t{a} * b / c); }
int scaled_up(int a, int b, int c) { return static_cast<int>((std::int64_t{a} * b + c - 1) / c); }

}  // namespace

PictureFit::PictureFit(int picture_width, int picture_height, int area_width, int area_height) {
  if (picture_width <= 0 || picture_height <= 0 || area_width <= 0 || area_height <= 0) return;
  picture_width_ = picture_width;
  picture_height_ = picture_height;
  int width = area_width;
  int height = area_height;
  // The side that fills its whole length decides the factor.
  if (std::int64_t{area_width} * picture_height <= std::int64_t{area_height} * picture_width) {
    height = scaled(picture_height, area_width, picture_width);
  } else {
    // For 640 by 480 in 1920 by 1080 the height decides: width becomes 640 * 1080 / 480 = 1440 and
    // left 240.
    width = scaled(picture_width, area_height, picture_height);
  }
  const int left = (area_width - width) / 2;
  const int top = (area_height - height) / 2;
  placement_ = {left, top, left + width, top + height};
}

bool PictureFit::is_identity() const {
  // The width test keeps an empty fit, whose zeros all match, from passing as identity.
  return placement_.left == 0 && placement_.top == 0 && placement_.right == picture_width_ &&
         placement_.bottom == picture_height_ && picture_width_ > 0;
}

std::optional<POINT> PictureFit::to_picture(POINT area_point) const {
  const RECT& p = placement_;
  // Right and bottom are exclusive, so an empty placement rejects every point before the divisions
  // below could divide by zero.
  if (area_point.x < p.left || area_point.x >= p.right || area_point.y < p.top || area_point.y >= p.bottom) {
    return std::nullopt;
  }
  return POINT{scaled_down(area_point.x - p.left, picture_width_, p.right - p.left),
               scaled_down(area_point.y - p.top, picture_height_, p.bottom - p.top)};
}

POINT PictureFit::to_area(POINT picture_point) const {
  const RECT& p = placement_;
  if (picture_width_ <= 0) return {};
  // With 640 shown as 1440, picture x 1 starts at 2.25, so offset 3 is the first to map back to
  // it.
  return {p.left + scaled_up(picture_point.x, p.right - p.left, picture_width_),
          p.top + scaled_up(picture_point.y, p.bottom - p.top, picture_height_)};
}

}  // namespace nurax::platform
