/*
 * Renders a set of glyphs into one pixel strip and writes the descriptor text that turns the strip
 * into a font layer. RenderFontStrip works in two passes: the first places the cells and finds the
 * strip's size, the second draws the glyphs and builds the parallel lists. FontStripLayer then
 * joins those lists into commands, creating the layer before the commands that refer to it.
 */
#include "framework/graphics/fonts/font_strip.h"

#include <algorithm>
#include <vector>

#include "framework/app/string_conversion.h"
#include "framework/rect.h"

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

FontStrip RenderFontStrip(const SysFontFace& face, const std::wstring& glyphs, int cellPad, int maxWidth) {
  FontStrip strip;
  const int rowHeight = face.Height();
  strip.mRowHeight = rowHeight;
  strip.mAscent = face.Ascent();
  // Each glyph's cell, laid out before the pixels can be made.
  std::vector<Rect> cells;
  int x = 0;
  int top = 0;
  for (const wchar_t c : glyphs) {
    const int cell = face.Advance(c) + 2 * cellPad;
    // The x > 0 test keeps a cell wider than maxWidth on its current empty row instead of leaving
    // a blank one. With maxWidth 100, x 90 and a cell of 14, the cell starts the next row, as 104
    // is past the limit.
    if (maxWidth > 0 && x > 0 && x + cell > maxWidth) {
      x = 0;
      top += rowHeight;
    }
    cells.emplace_back(x, top, cell, rowHeight);
    x += cell;
    // The strip is as wide as its longest row, which need not be the last.
    strip.mWidth = std::max(strip.mWidth, x);
  }
  strip.mHeight = top + rowHeight;
  strip.mPixels.assign(static_cast<std::size_t>(strip.mWidth) * static_cast<std::size_t>(strip.mHeight), 0);

  std::string chars;
  std::string rects;
  // The space's advance leads the widths because mAllChars leads with the space; the two lists
  // must stay in step.
  std::string widths = std::to_string(face.Advance(L' '));
  std::string offsets;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const wchar_t c = glyphs[i];
    const Rect& cell = cells[i];
    // The pen starts cellPad inside the cell and on the baseline, with the cell's own rectangle
    // passed along.
    face.Render(c, strip.mPixels.data(), strip.mWidth, cell.mX + cellPad, cell.mY + strip.mAscent, cell.mX, cell.mY,
                cell.mWidth, cell.mHeight);
    // Taken before chars grows, so the first entry of each list gets no comma.
    const std::string separator = chars.empty() ? "" : ", ";
    chars += separator + Quoted(c);
    rects += separator + "(" + std::to_string(cell.mX) + ", " + std::to_string(cell.mY) + ", " +
             std::to_string(cell.mWidth) + ", " + std::to_string(cell.mHeight) + ")";
    // An advance of 10 with cellPad 2 makes a cell of 14, a width of 10 again and an offset of -2,
    // so padding never changes the text's spacing.
    widths += ", " + std::to_string(cell.mWidth - 2 * cellPad);
    offsets += separator + "(" + std::to_string(-cellPad) + ", 0)";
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
         layer + " " + std::to_string(strip.mRowHeight) + ";\nLayerSetImageMap " + layer + " " + strip.mGlyphChars +
         "\n  " + strip.mRects + ";\nLayerSetCharWidths " + layer + " " + strip.mAllChars + " " + strip.mWidths +
         ";\nLayerSetCharOffsets " + layer + " " + strip.mGlyphChars + " " + strip.mOffsets + ";\n";
}

}  // namespace Lark
