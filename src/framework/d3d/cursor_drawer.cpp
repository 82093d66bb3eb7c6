/*
 * Places the cursor image by integer halves: one 33 wide drawn at x = 100 starts at 84.
 */
#include "framework/d3d/cursor_drawer.h"

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"

namespace Lark {

void CursorImageDrawer::Draw(Graphics* graphics, int x, int y) {
  if (!mImage) return;
  graphics->DrawImage(mImage, x - mImage->GetWidth() / 2, y - mImage->GetHeight() / 2);
}

}  // namespace Lark
