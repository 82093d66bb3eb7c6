// How the memory images' drawing keeps the alpha flags true as it changes
// pixels, so that blits can choose their path from the destination's flags
// without scanning it. Forced flags are left alone.
#pragma once

#include "framework/graphics/memory_image.h"

namespace Lark {

// Some pixels were made transparent.
inline void NoteTransparentPixels(MemoryImage& image) {
  if (!image.Forced) image.HasTrans = true;
}

// Pixels were composited "over" their old selves: an opaque pixel stays
// opaque and a translucent one never becomes transparent, so only a
// transparent pixel can come out translucent.
inline void NoteBlendedPixels(MemoryImage& image) {
  if (!image.Forced && image.HasTrans) image.HasAlpha = true;
}

// Pixels were replaced; the flags gain what the written alphas show.
inline void NoteStoredAlphas(MemoryImage& image, bool anyTransparent, bool anyTranslucent) {
  if (image.Forced) return;
  image.HasTrans = image.HasTrans || anyTransparent;
  image.HasAlpha = image.HasAlpha || anyTranslucent;
}

}  // namespace Lark
