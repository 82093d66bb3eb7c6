// What the application object needs of its renderer (the Direct3D
// interface): a device for the main window, presenting, the screen image the
// widgets draw into, and the drawn cursor.
#pragma once

#include <boost/shared_ptr.hpp>

#include "framework/rect.h"
#include "platform/win_types.h"

namespace Lark {

class Image;

// This base has no device: Init always fails, so the application ends with
// its message that 3-D acceleration is needed. The renderer takes its place.
class AppRenderer {
 public:
  AppRenderer() = default;
  AppRenderer(const AppRenderer&) = delete;
  AppRenderer& operator=(const AppRenderer&) = delete;
  virtual ~AppRenderer() = default;

  // Starts the device for the window; a successful start sets the fields
  // below.
  virtual bool Init(nurax::platform::HWND /*window*/, bool /*windowed*/) { return false; }
  // Frees the device (before every Init that makes it again).
  virtual void Cleanup() {}
  // Draws the cursor over the frame and presents it.
  virtual bool Redraw() { return false; }
  // The destination of the widgets' drawing; null without a device.
  virtual Image* GetScreenImage() { return nullptr; }
  // Draws the image as the cursor (empty: no drawn cursor); true when that
  // changed the cursor.
  virtual bool SetCursorImage(const boost::shared_ptr<Image>& /*image*/) { return false; }
  // The drawn cursor's position in window pixels; called from the cursor thread.
  virtual void SetCursorPos(int /*x*/, int /*y*/) {}
  // A new image that can be drawn into and then drawn like any other (the
  // widget fader's capture), owned by the caller; null when there is none.
  virtual Image* CreateRenderTargetImage(int /*width*/, int /*height*/) { return nullptr; }

  int mWidth = 640;  // the logical picture
  int mHeight = 480;
  int mDisplayWidth = 0;  // the window's client size when the device started
  int mDisplayHeight = 0;
  int mRefreshRate = 60;   // of the display, in Hz
  Rect mPresentationRect;  // where the picture lands in the window
};

}  // namespace Lark
