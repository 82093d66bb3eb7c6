// A picture of a fixed size shown in an area of another shape: scaled by the
// largest factor that fits, centred, with bars on the two sides left over.
// What draws the picture and what maps the mouse back use the same fit, so
// a click lands on what was drawn under the pointer.
#pragma once

#include <optional>

#include "platform/win_types.h"

namespace nurax::platform {

class PictureFit {
 public:
  // An empty fit: nothing is shown, every point lies outside.
  PictureFit() = default;
  PictureFit(int picture_width, int picture_height, int area_width, int area_height);

  // Where the picture lands in the area; empty when either size is.
  const RECT& placement() const { return placement_; }
  // Whether the picture covers the area one to one.
  bool is_identity() const;

  // The picture pixel under a point of the area; none on a bar.
  std::optional<POINT> to_picture(POINT area_point) const;
  // The first area pixel (top-left) that shows a picture pixel (0 or more).
  POINT to_area(POINT picture_point) const;

 private:
  int picture_width_ = 0;
  int picture_height_ = 0;
  RECT placement_{};
};

}  // namespace nurax::platform
