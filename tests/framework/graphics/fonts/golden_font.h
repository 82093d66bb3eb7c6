// The golden picture of a small DejaVu Sans image font: the names of its
// fixture files, a loader of font images through the image-file readers, the
// picture's drawing and the conversions between picture forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/fonts/font_image_loader.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/memory_image.h"

namespace Lark::test {

inline constexpr const char* golden_descriptor_name = "golden_font.txt";
inline constexpr const char* golden_strip_name = "golden_glyphs.png";
inline constexpr const char* golden_picture_name = "golden_picture.png";
// Every character but the space has a glyph in the strip.
inline constexpr const wchar_t* golden_text = L"Lark Vow!";
inline constexpr std::uint32_t golden_background = 0xFF305070;
inline constexpr int golden_margin = 3;

inline std::unique_ptr<MemoryImage> ToMemoryImage(const ImageLib::Image& image) {
  return ImageOf(image.mWidth, image.mHeight,
                 std::vector<std::uint32_t>(image.mBits.get(), image.mBits.get() + image.PixelCount()));
}

inline std::unique_ptr<ImageLib::Image> ToFileImage(MemoryImage& image) {
  auto out = std::make_unique<ImageLib::Image>();
  if (!out->Allocate(image.GetWidth(), image.GetHeight())) return nullptr;
  std::memcpy(out->mBits.get(), image.GetBits(), out->PixelCount() * sizeof(std::uint32_t));
  return out;
}

// Font images are read from their files while the object lives.
class FileImageLoader {
 public:
  FileImageLoader() {
    SetFontImageLoader([](const std::string& path, bool lookForAlpha) -> boost::shared_ptr<Image> {
      const std::unique_ptr<ImageLib::Image> decoded = ImageLib::GetImage(path, lookForAlpha);
      if (!decoded) return {};
      return boost::shared_ptr<Image>(ToMemoryImage(*decoded).release());
    });
  }
  FileImageLoader(const FileImageLoader&) = delete;
  FileImageLoader& operator=(const FileImageLoader&) = delete;
  ~FileImageLoader() { SetFontImageLoader(nullptr); }
};

// golden_text drawn with the font in a warm white on golden_background,
// golden_margin from the picture's edges.
inline std::unique_ptr<MemoryImage> DrawGoldenPicture(ImageFont& font) {
  const int width = font.StringWidth(golden_text) + 2 * golden_margin;
  const int height = font.GetHeight() + 2 * golden_margin;
  auto picture = Filled(width, height, golden_background);
  Graphics g(picture.get());
  font.DrawString(&g, golden_margin, golden_margin + font.GetAscent(), golden_text, Color(255, 240, 200),
                  Rect(0, 0, width, height));
  return picture;
}

}  // namespace Lark::test
