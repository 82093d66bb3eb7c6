// The root of the widget tree as the application object drives it: the
// frame passes, input in manager coordinates, focus, the mouse mapping and
// the table of held keys.
#pragma once

#include <array>
#include <mutex>

#include "framework/rect.h"

namespace Lark {

class Image;

// This base holds no widgets; the widget manager takes its place. It keeps
// what the application reads back: the held keys, the held buttons and the
// mouse mapping.
class AppWidgetManager {
 public:
  static constexpr int key_count = 255;  // key codes 0 to 254

  AppWidgetManager() = default;
  AppWidgetManager(const AppWidgetManager&) = delete;
  AppWidgetManager& operator=(const AppWidgetManager&) = delete;
  virtual ~AppWidgetManager() = default;

  // One update of the tree; true when it has something new to draw.
  virtual bool UpdateFrame() { return false; }
  virtual bool UpdateFrameF(float /*fraction*/) { return false; }
  // Draws every visible widget into the screen image.
  virtual bool DrawScreenFull() { return true; }
  virtual void MarkAllDirty() {}
  virtual void SysColorChangedAll() {}
  virtual void SetScreenImage(Image* image) { mScreenImage = image; }

  virtual void MouseMove(int /*x*/, int /*y*/) {}
  // count: 1 and 2 left (single, double), -1 and -2 right, 3 middle.
  virtual void MouseDown(int /*x*/, int /*y*/, int /*count*/) {}
  virtual void MouseUp(int /*x*/, int /*y*/, int /*count*/) {}
  virtual void MouseWheel(int /*delta*/) {}
  virtual void MouseExit(int /*x*/, int /*y*/) {}
  virtual void MouseHover(int /*x*/, int /*y*/) {}
  virtual void RequestHover() {}
  // Overrides call these to keep the table of held keys.
  virtual void KeyDown(int key);
  virtual void KeyUp(int key);
  virtual void KeyChar(wchar_t /*character*/) {}
  virtual void GotFocus() {}
  virtual void LostFocus() {}
  virtual void ReleaseMouseButtons() {}
  // The popup shown over the widgets (a tooltip) goes.
  virtual void RemovePopup() {}
  // Every widget it holds is taken off and deleted, as at the end.
  virtual void DeleteAllWidgets() {}

  // The window's client rectangle `source` shows the widget area `destination`.
  virtual void SetMouseMapping(const Rect& destination, const Rect& source);
  // Window client coordinates to manager coordinates, clamped to the widget
  // area. Also called from the cursor thread.
  void RemapMouse(int& x, int& y) const;
  bool IsKeyDown(int key) const { return key >= 0 && key < key_count && mKeyDown[static_cast<unsigned>(key)]; }
  void ClearKeysDown() { mKeyDown.fill(false); }

  Image* mScreenImage = nullptr;
  int mDownButtons = 0;  // buttons held on a widget: 1 left, 2 right, 4 middle

 private:
  std::array<bool, key_count> mKeyDown{};
  mutable std::mutex mMappingLock;
  Rect mMouseDestRect;
  Rect mMouseSourceRect;
};

}  // namespace Lark
