// A glyph strip rendered from an installed face, and the image-font
// descriptor commands that make a layer of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/fonts/sys_font_face.h"

namespace Lark {

// The glyphs side by side in rows of cells, white with coverage as alpha;
// each cell is the advance plus the padding on both sides, so overhangs stay
// in it.
struct FontStrip {
  int mWidth = 0;
  int mHeight = 0;
  int mRowHeight = 0;  // the face's height
  int mAscent = 0;
  std::vector<std::uint32_t> mPixels;  // 0xAARRGGBB, mWidth x mHeight
  // Descriptor lists: the glyphs, their cells, and with the space first their
  // advances; the offsets step back by the padding.
  std::string mGlyphChars;
  std::string mRects;
  std::string mAllChars;
  std::string mWidths;
  std::string mOffsets;
};

// glyphs must not hold the space, which gets a width but no cell. A row
// ends before a cell that would reach past maxWidth (0: one row), so that a
// face with many scripts still fits one texture.
FontStrip RenderFontStrip(const SysFontFace& face, const std::wstring& glyphs, int cellPad, int maxWidth = 0);

// "CreateLayer" up to "LayerSetCharOffsets": a layer whose image is the strip
// saved under imageName.
std::string FontStripLayer(const FontStrip& strip, const std::string& layer, const std::string& imageName,
                           int pointSize);

}  // namespace Lark
