// Helpers for the font tests: descriptor files in a temporary folder, an
// application that keeps the fatal-error texts, and an image loader hook.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/make_shared.hpp>

#include "framework/app/app_hooks.h"
#include "framework/graphics/fonts/font_image_loader.h"
#include "framework/graphics/memory_image.h"

namespace Lark::test {

class PopupRecorder : public AppHooks {
 public:
  void PopupFatalError(const std::string& text) override { mPopups.push_back(text); }
  std::vector<std::string> mPopups;
};

// A folder removed with the object.
class TempFolder {
 public:
  TempFolder() {
    mPath = std::filesystem::temp_directory_path() /
            ("nurax_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(mPath);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { std::filesystem::remove_all(mPath); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const auto path = mPath / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path mPath;

 private:
  static inline int counter = 0;
};

// Every path loads as a blank image of the given size, named by its path.
class BlankImageLoader {
 public:
  BlankImageLoader(int width, int height) {
    SetFontImageLoader([this, width, height](const std::string& path, bool) -> boost::shared_ptr<Image> {
      mPaths.push_back(path);
      if (path.find("missing") != std::string::npos) return {};
      auto image = boost::make_shared<MemoryImage>(nullptr);
      image->Create(width, height);
      image->mFilePath = path;
      return image;
    });
  }
  BlankImageLoader(const BlankImageLoader&) = delete;
  BlankImageLoader& operator=(const BlankImageLoader&) = delete;
  ~BlankImageLoader() { SetFontImageLoader(nullptr); }

  std::vector<std::string> mPaths;
};

}  // namespace Lark::test
