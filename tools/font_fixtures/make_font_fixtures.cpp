// make_font_fixtures <folder>: renders the glyphs of the golden text in
// DejaVu Sans into a glyph strip, writes the descriptor of an image font with
// a face layer and a shadow layer on it, and the golden picture that font
// draws (tests/framework/graphics/fonts/fixtures).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/fonts/font_strip.h"
#include "framework/graphics/fonts/font_test_support.h"
#include "framework/graphics/fonts/golden_font.h"
#include "framework/graphics/fonts/sys_font_face.h"
#include "framework/graphics/image_files/png_writer.h"

namespace {

// Used for opening the face, for the descriptor's default point size and for the layer's size, so
// the strip and the descriptor stay in step. A change here alters the golden picture too.
constexpr int pixel_size = 14;
// Room left of the pen and right of the advance for overhangs.
constexpr int cell_pad = 1;

// A null image from the conversion counts as a failed write, so callers have one result to check.
bool WritePicture(const std::filesystem::path& path, Lark::MemoryImage& picture) {
  const std::unique_ptr<ImageLib::Image> file = Lark::test::ToFileImage(picture);
  return file && ImageLib::WritePNGImage(path.string(), *file);
}

}  // namespace

// Exits with 2 for a wrong argument count and 1 for a failure later on. The strip and the
// descriptor have to be on disk before the font is built, because the font is loaded from the
// folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_font_fixtures <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  Lark::SysFontFace face;
  if (!face.Open("DejaVu Sans", pixel_size, false, false, false)) {
    std::fprintf(stderr, "DejaVu Sans does not open (install fonts-dejavu-core)\n");
    return 1;
  }
  std::wstring glyphs;
  // Keeps one copy of a character, in order of first appearance, and gives the space no cell: "to
  // do" becomes "tod".
  for (const wchar_t c : std::wstring(Lark::test::golden_text)) {
    if (c != L' ' && glyphs.find(c) == std::wstring::npos) glyphs += c;
  }
  const Lark::FontStrip strip = Lark::RenderFontStrip(face, glyphs, cell_pad);
  const std::string size = std::to_string(pixel_size);
  const std::string descriptor =
      "# DejaVu Sans at " + size + " px: a face layer and its shadow.\n" + "SetDefaultPointSize " + size + ";\n" +
      Lark::FontStripLayer(strip, "Face", Lark::test::golden_strip_name, pixel_size) +
      "LayerSetKerningPairs Face ('Vo') (-1);\n" +
      "CreateLayerFrom Shadow Face; LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (1, 1);\n"
      "LayerSetColorMult Shadow (0, 0, 0, 0.6);\n";

  std::error_code error;
  // A folder that already exists is no error here, so the tool can be run again over its earlier
  // output.
  std::filesystem::create_directories(folder, error);
  const auto stripImage = Lark::test::ImageOf(strip.mWidth, strip.mHeight, strip.mPixels);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the font reads the descriptor back.
  std::ofstream(folder / Lark::test::golden_descriptor_name, std::ios::binary) << descriptor;
  if (!WritePicture(folder / Lark::test::golden_strip_name, *stripImage)) {
    std::fprintf(stderr, "cannot write the glyph strip\n");
    return 1;
  }
  // Collects the font's popups, so that the first one can be printed as the reason when loading
  // fails.
  Lark::test::PopupRecorder app;
  const Lark::test::FileImageLoader loader;
  Lark::ImageFont font(&app, (folder / Lark::test::golden_descriptor_name).string());
  if (!font.mData->mLoaded) {
    std::fprintf(stderr, "the descriptor does not load: %s\n", app.mPopups.empty() ? "" : app.mPopups[0].c_str());
    return 1;
  }
  // Drawn with the font as loaded from the files just written, not from the strip in memory, so
  // the golden picture matches what those files give.
  const auto picture = Lark::test::DrawGoldenPicture(font);
  if (!WritePicture(folder / Lark::test::golden_picture_name, *picture)) {
    std::fprintf(stderr, "cannot write the golden picture\n");
    return 1;
  }
  return 0;
}
