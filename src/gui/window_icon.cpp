/*
 * Decodes a picture file and hands its pixels to the window's class; failure of either step is
 * logged and returned as false, leaving the caller to go on.
 */
#include "gui/window_icon.h"

#include <memory>

#include "foundation/log/log.h"
#include "framework/graphics/image_files/get_image.h"
#include "platform/window/window.h"

namespace nurax::ob {

namespace {

const LogChannel window_icon_log("Gui.WindowIcon", log_warning_flag, 0);

}  // namespace

bool set_window_icon(platform::HWND window, const std::string& file) {
  const std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(file, false);
  if (picture == nullptr) {
    window_icon_log.message() << "the window's icon '" << file << "' is missing or cannot be read; the window has none";
    return false;
  }
  // Only a raw pointer is passed: picture keeps the pixels and is destroyed when this function
  // returns.
  if (!platform::SetClassIconPixels(window, picture->mBits.get(), picture->mWidth, picture->mHeight)) {
    window_icon_log.message() << "the window cannot take the icon '" << file << "'";
    return false;
  }
  return true;
}

}  // namespace nurax::ob
