#include "fonts.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "canvas.h"
#include "foundation/text.h"
#include "framework/graphics/fonts/font_strip.h"
#include "framework/graphics/fonts/sys_font_face.h"

namespace sample_data {

namespace {

// Glyph strips wrap at this width: one texture holds a whole face.
constexpr int strip_width = 1024;

}  // namespace

bool write_fonts(const std::filesystem::path& folder) {
  struct Face {
    const char* file;
    const char* face;
    int size;
    bool bold;
  };
  // Printable ASCII, Latin-1 and the Cyrillic of Russian and Ukrainian, so
  // that players' names and translated texts can be drawn (and typed: the
  // edit field refuses what its font cannot draw). The space gets a width
  // but no cell.
  std::wstring glyphs;
  const auto add = [&glyphs](wchar_t first, wchar_t last) {
    for (wchar_t c = first; c <= last; ++c) glyphs += c;
  };
  add(L'!', L'~');
  add(0x00A0, 0x00FF);
  add(0x0400, 0x045F);
  add(0x0490, 0x0491);
  for (const Face& f : {Face{"sans12", "DejaVu Sans", 12, false}, Face{"sans14", "DejaVu Sans", 14, false},
                        Face{"sans18b", "DejaVu Sans", 18, true}, Face{"sans26b", "DejaVu Sans", 26, true},
                        Face{"points22b", "DejaVu Sans", 22, true}, Face{"mono11", "DejaVu Sans Mono", 11, false}}) {
    Lark::SysFontFace face;
    if (!face.Open(f.face, f.size, f.bold, false, false)) return false;
    const Lark::FontStrip strip = Lark::RenderFontStrip(face, glyphs, 1, strip_width);
    Canvas canvas(strip.mWidth, strip.mHeight);
    canvas.paint([&](float x, float y) {
      const std::uint32_t p = strip.mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(strip.mWidth) +
                                            static_cast<std::size_t>(x)];
      return Colour{1, 1, 1, static_cast<float>(p >> 24) / 255.0f};
    });
    const std::string strip_name = std::string(f.file) + ".png";
    const std::string size = std::to_string(f.size);
    // A soft drop shadow under the face keeps texts readable on pictures.
    const std::string descriptor =
        "# " + std::string(f.face) + (f.bold ? " Bold" : "") + " at " + size + " px.\n" + "SetDefaultPointSize " +
        size + ";\n" + Lark::FontStripLayer(strip, "Main", strip_name, f.size) +
        "CreateLayerFrom Shadow Main; LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (1, 1);\n"
        "LayerSetColorMult Shadow (0, 0, 0, 0.5);\n";
    if (!canvas.write_png(folder / "fonts" / strip_name)) return false;
    // The descriptor reader takes bytes as Latin-1; UTF-16 with its byte
    // order mark carries the Cyrillic glyph names too.
    std::ofstream out(folder / "fonts" / (std::string(f.file) + ".txt"), std::ios::binary | std::ios::trunc);
    out << "\xFF\xFE" << nurax::to_utf16le(nurax::to_wide(descriptor));
    if (!out.flush()) return false;
  }
  return true;
}

}  // namespace sample_data
