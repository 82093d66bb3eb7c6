// The process-wide texture limits of the device the renderer opened, and the
// sizes of the texture pieces cut to fit them.
#pragma once

#include <cstdint>

namespace Lark {

struct TextureLimits {
  // Before a device exists.
  int mMinWidth = 64;
  int mMinHeight = 64;
  int mMaxWidth = 64;
  int mMaxHeight = 64;
  int mMaxAspectRatio = 1;
  bool mPowerOfTwo = false;
  // The filter last sent to sampler 0: linear (true) or point.
  bool mLinearFilter = false;
};

// Written when a device opens, read by the texture and drawing code (main thread).
TextureLimits& GetTextureLimits();

// The piece size for an image side of `size` (0 to 2047) on a device that
// needs power-of-two sizes: the next power of two when that pads by 64
// texels at most, else a power of two whose remainder is small or itself a
// power of two.
int PieceSizeOf(int size);

// Fits a size to the limits; with `pad` a power-of-two device pads up rather
// than cutting.
void ChoosePieceSize(int& width, int& height, bool pad);

}  // namespace Lark
