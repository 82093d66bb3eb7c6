/*
 * Renders the widgets into an off-screen image and saves it under a number found by scanning the
 * folder. The folder is made before the scan, and the number is derived anew from the file names
 * each time, with no counter kept.
 */
#include "framework/debug/screenshot.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "foundation/log/log.h"
#include "framework/app/folder_functions.h"
#include "framework/app/lark_app_base.h"
#include "framework/debug/pixel_files.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

namespace {

// The number of "image" + digits + ".png"; 0 for any other name.
int ScreenshotNumber(const std::string& name) {
  constexpr std::string_view stem = "image", extension = ".png";
  // The name must be longer than the 9 fixed characters, which leaves room for at least one digit.
  if (name.size() <= stem.size() + extension.size() || name.rfind(stem, 0) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return 0;
  }
  const char* first = name.data() + stem.size();
  const char* last = name.data() + name.size() - extension.size();
  int number = 0;
  const auto [end, error] = std::from_chars(first, last, number);
  // The whole middle must be a number: image12a.png stops early and gives 0, as does one too large
  // for int; image007.png gives 7.
  return error == std::errc() && end == last && number > 0 ? number : 0;
}

}  // namespace

std::string NextScreenshotPath(const std::string& folder) {
  int largest = 0;
  std::error_code error;
  // With the error code, a folder that can't be opened gives no entries, hence image1.png.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Gaps aren't refilled: image1 and image5 lead to image6.
    largest = std::max(largest, ScreenshotNumber(entry.path().filename().string()));
  }
  return folder + "image" + std::to_string(largest + 1) + ".png";
}

std::string SaveScreenshot(LarkAppBase& app, const std::string& prefix) {
  MemoryImage image(&app);
  image.Create(app.mWidth, app.mHeight);
  image.Clear();
  // With another kind of manager, or none, the cleared image is saved as it is.
  if (auto* manager = dynamic_cast<WidgetManager*>(app.mWidgetManager.get())) {
    Graphics g(&image);
    manager->DrawScreen(&g);
  }
  const std::string folder = prefix + "_screenshots";
  static_cast<void>(MkDir(folder));  // -1 also when it exists already
  const std::string path = NextScreenshotPath(folder + "/");
  const bool written = WritePixelsAsPNG(path, image.GetBits(), image.GetWidth(), image.GetHeight());
  app.ResetFrameTimers();
  if (!written) {
    nurax::io::log_error.message() << "screenshot: '" << path << "' not written\n";
    return {};
  }
  return path;
}

}  // namespace Lark
