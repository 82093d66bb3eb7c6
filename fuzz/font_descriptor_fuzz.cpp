// Font descriptors over arbitrary bytes: each input is read as a descriptor
// file by an image font whose glyph images are blank, which is then measured,
// drawn, re-rendered at other sizes, scales and tags, and duplicated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace {

// Page 0, a page a descriptor may name, a page no descriptor names, codes
// above U+FFFF and below zero.
const std::wstring sample_text =
    std::wstring(L"AV W\u00e9\u0416\u4e00") + static_cast<wchar_t>(0x1F600) + static_cast<wchar_t>(-3);

// The image font's calls that read its data.
void Exercise(Lark::ImageFont& font, Lark::Graphics& g) {
  std::vector<Lark::Rect> rects;
  int width = -1;
  font.DrawStringEx(&g, 2, 20, sample_text, Lark::Color(200, 100, 50, 255), Lark::Rect(0, 0, 64, 32), &rects, &width);
  static_cast<void>(width);
  static_cast<void>(font.StringWidth(sample_text));
  static_cast<void>(font.CharWidthKern(L'V', L'A'));
  static_cast<void>(font.StringWidthA("AV\xe9"));
  static_cast<void>(font.GetAscent() + font.GetHeight() + font.GetLineSpacing());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Lark::test::TempFolder folder;
  static Lark::test::PopupRecorder app;
  static Lark::test::BlankImageLoader loader(24, 16);
  app.mPopups.clear();
  loader.mPaths.clear();
  const std::string path = folder.Write("font.txt", std::string(reinterpret_cast<const char*>(data), size));

  Lark::ImageFont font(&app, path);
  Lark::MemoryImage dest(&app);
  dest.Create(64, 32);
  Lark::Graphics g(&dest);
  Exercise(font, g);
  font.SetPointSize(7);
  Exercise(font, g);
  font.SetScale(1.5);
  static_cast<void>(font.AddTag("bold"));
  Exercise(font, g);
  static_cast<void>(font.GetDefine("greeting"));
  const std::unique_ptr<Lark::Font> copy = font.Duplicate();
  static_cast<void>(copy->StringWidth(sample_text));
  return 0;
}
