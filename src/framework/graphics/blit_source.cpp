#include "framework/graphics/blit_source.h"

#include "g/rect.h"

namespace Lark {

MemoryImage* ResolveSource(Image* image, Rect& rect) {
  if (!image) return nullptr;
  // Atlas views are one level deep; deeper chains add every offset.
  while (image->mParent) {
    rect.mX = nurax::g::clamp_to_int32(std::int64_t{rect.mX} + image->mViewRect.mX);
    rect.mY = nurax::g::clamp_to_int32(std::int64_t{rect.mY} + image->mViewRect.mY);
    image = image->mParent.get();
  }
  return dynamic_cast<MemoryImage*>(image);
}

}  // namespace Lark
