/*
 * Keeps the table of held keys and converts window points to widget coordinates through two
 * rectangles under one mutex.
 */
#include "framework/app/app_widget_manager.h"

#include <algorithm>

namespace Lark {

void AppWidgetManager::KeyDown(int key) {
  if (key >= 0 && key < key_count) mKeyDown[static_cast<unsigned>(key)] = true;
}

void AppWidgetManager::KeyUp(int key) {
  if (key >= 0 && key < key_count) mKeyDown[static_cast<unsigned>(key)] = false;
}

void AppWidgetManager::SetMouseMapping(const Rect& destination, const Rect& source) {
  // Both rectangles change together, so that the cursor thread never scales with a mismatched
  // pair.
  const std::lock_guard lock(mMappingLock);
  mMouseDestRect = destination;
  mMouseSourceRect = source;
}

void AppWidgetManager::RemapMouse(int& x, int& y) const {
  const std::lock_guard lock(mMappingLock);
  const Rect& d = mMouseDestRect;
  const Rect& s = mMouseSourceRect;
  // Before a device has started there is no mapping to divide by.
  if (s.mWidth <= 0 || s.mHeight <= 0 || d.mWidth <= 0 || d.mHeight <= 0) return;
  // Multiplied first, since integer division would drop the fraction: source x 100, width 1600,
  // onto 0, width 800, takes 500 to 400 * 800 / 1600 = 200.
  x = (x - s.mX) * d.mWidth / s.mWidth + d.mX;
  y = (y - s.mY) * d.mHeight / s.mHeight + d.mY;
  x = std::clamp(x, 0, d.mWidth - 1);
  y = std::clamp(y, 0, d.mHeight - 1);
}

}  // namespace Lark
