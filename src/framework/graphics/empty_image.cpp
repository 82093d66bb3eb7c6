/*
 * Builds the shared image on the first call to Instance.
 */
#include "framework/graphics/empty_image.h"

namespace Lark {

EmptyImage& EmptyImage::Instance() {
  static EmptyImage image;
  return image;
}

}  // namespace Lark
