// The process-wide 0 x 0 image that draws nothing: the destination of a
// Graphics made without an image, which then only measures text.
#pragma once

#include "framework/graphics/image.h"

namespace Lark {

class EmptyImage final : public Image {
 public:
  // Main thread only, like all drawing.
  static EmptyImage& Instance();

 private:
  EmptyImage() = default;
};

}  // namespace Lark
