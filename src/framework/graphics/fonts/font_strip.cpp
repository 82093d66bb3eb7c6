#include "framework/graphics/fonts/font_strip.h"

#include "framework/app/string_conversion.h"

namespace Lark {
namespace {

// The descriptor's quoting: the apostrophe goes in double quotes, a
// backslash is escaped.
std::string Quoted(wchar_t c) {
  if (c == L'\'') return "\"'\"";
  if (c == L'\\') return "'\\\\'";
  std::string quoted(1, '\'');
  quoted += WStringToString(std::wstring(1, c));
  quoted += '\'';
  return quoted;
}

}  // namespace

FontStrip RenderFontStrip(const SysFontFace& face, const std::wstring& glyphs, int cellPad) {
  FontStrip strip;
  for (const wchar_t c : glyphs) strip.mWidth += face.Advance(c) + 2 * cellPad;
  strip.mHeight = face.Height();
  strip.mAscent = face.Ascent();
  strip.mPixels.assign(static_cast<std::size_t>(strip.mWidth) * static_cast<std::size_t>(strip.mHeight), 0);

  std::string chars;
  std::string rects;
  std::string widths = std::to_string(face.Advance(L' '));
  std::string offsets;
  int x = 0;
  for (const wchar_t c : glyphs) {
    const int cell = face.Advance(c) + 2 * cellPad;
    face.Render(c, strip.mPixels.data(), strip.mWidth, x + cellPad, strip.mAscent, x, 0, cell, strip.mHeight);
    const std::string separator = chars.empty() ? "" : ", ";
    chars += separator + Quoted(c);
    rects += separator + "(" + std::to_string(x) + ", 0, " + std::to_string(cell) + ", " +
             std::to_string(strip.mHeight) + ")";
    widths += ", " + std::to_string(face.Advance(c));
    offsets += separator + "(" + std::to_string(-cellPad) + ", 0)";
    x += cell;
  }
  strip.mGlyphChars = "(" + chars + ")";
  strip.mRects = "(" + rects + ")";
  strip.mAllChars = "(' ', " + chars + ")";
  strip.mWidths = "(" + widths + ")";
  strip.mOffsets = "(" + offsets + ")";
  return strip;
}

std::string FontStripLayer(const FontStrip& strip, const std::string& layer, const std::string& imageName,
                           int pointSize) {
  const std::string size = std::to_string(pointSize);
  return "CreateLayer " + layer + "; LayerSetImage " + layer + " '" + imageName + "'; LayerSetPointSize " + layer +
         " " + size + ";\nLayerSetAscent " + layer + " " + std::to_string(strip.mAscent) + "; LayerSetDefaultHeight " +
         layer + " " + std::to_string(strip.mHeight) + ";\nLayerSetImageMap " + layer + " " + strip.mGlyphChars +
         "\n  " + strip.mRects + ";\nLayerSetCharWidths " + layer + " " + strip.mAllChars + " " + strip.mWidths +
         ";\nLayerSetCharOffsets " + layer + " " + strip.mGlyphChars + " " + strip.mOffsets + ";\n";
}

}  // namespace Lark
