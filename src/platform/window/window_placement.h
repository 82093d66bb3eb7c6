// Where a window of a given outer size goes on the work area: the rule that
// keeps a window inside the screen it is shown on, whatever screen its
// remembered position was taken on.
#pragma once

#include "platform/win_types.h"

namespace nurax::platform {

// Whether a window of the outer size fits the work area at all; one that does
// not is shown full screen, which scales its picture to the screen.
[[nodiscard]] bool window_fits(const RECT& work, int width, int height);

// The window's top-left corner nearest to `wanted` that keeps a window that
// fits inside the work area, a margin of 4 pixels from its edges where there
// is room for one (less, evenly, where there is not).
[[nodiscard]] POINT place_inside(const RECT& work, int width, int height, POINT wanted);

}  // namespace nurax::platform
