/*
 * Measures text straight from a FreeType face but draws it through an image font made from that
 * face. Init() turns the point size into pixels and opens the face, which supplies the ascent,
 * height and advances. The first DrawString() calls CreateImageFont(), which renders a fixed set
 * of characters into a grid of cells on one sheet and describes each cell to a one-layer
 * ImageFont. That font is kept in mGlyphFont and draws from then on. CellChar() and InSheet() must
 * agree on the character set, since one fills the sheet and the other answers for it.
 */
#include "framework/graphics/fonts/sys_font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/app/app_hooks.h"
#include "framework/graphics/image_log.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

// No display to ask here: the screen resolution is the fixed one.
constexpr int fixed_dpi = 96;

// The sheet's characters in cell order.
wchar_t CellChar(int cell) {
  // This is 225: cells 0 to 224 hold codes 31 to 255, and cells 225 to 480 hold 0x400 to 0x4FF.
  const int afterLatin = 256 - sys_font_first_code;
  return static_cast<wchar_t>(cell < afterLatin ? sys_font_first_code + cell : 0x400 + (cell - afterLatin));
}

constexpr int used_cells = (256 - sys_font_first_code) + 256;

bool InSheet(wchar_t c) { return (c >= sys_font_first_code && c < 256) || (c >= 0x400 && c < 0x500); }

}  // namespace

int MulDiv(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{value} * numerator;
  // Half the divisor is added away from zero, then the division truncates. 10 * 96 / 72 becomes
  // (960 + 36) / 72 = 13, and -5 * 1 / 2 becomes (-5 - 1) / 2 = -3.
  const std::int64_t half = std::llabs(denominator) / 2;
  const std::int64_t rounded = (product < 0) == (denominator < 0) ? product + (denominator < 0 ? -half : half)
                                                                  : product - (denominator < 0 ? -half : half);
  return static_cast<int>(rounded / denominator);
}

SysFont::SysFont(AppHooks* app, const std::string& face, int pointSize, int, bool bold, bool italic, bool underline) {
  Init(app, face, pointSize, bold, italic, underline, fixed_dpi);
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
  Init(AppHooks::Current(), face, pointSize, bold, italic, underline, fixed_dpi);
}

SysFont::~SysFont() = default;

void SysFont::Init(AppHooks* app, const std::string& face, int pointSize, bool bold, bool italic, bool underline,
                   int dpi) {
  mOwnerApp = app;
  mFaceName = face;
  mBold = bold;
  mItalic = italic;
  mUnderline = underline;
  mPixelHeight = MulDiv(pointSize, dpi, 72);
  // A face that does not open was logged; the font then measures 0.
  if (mFace.Open(face, mPixelHeight, bold, italic, underline)) {
    mAscent = mFace.Ascent();
    mHeight = mFace.Height();
  }
}

int SysFont::StringWidth(const std::wstring& text) {
  int width = 0;
  for (const wchar_t c : text) width += mFace.Advance(c);
  return width;
}

// A face can lack a character that the sheet has a cell for, so the face is asked too. Characters
// without an advance do not count as glyphs.
bool SysFont::HasGlyph(wchar_t c) { return InSheet(c) && mFace.HasChar(c) && mFace.Advance(c) > 0; }

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {
  if (!mGlyphFont) mGlyphFont = CreateImageFont();
  if (mGlyphFont) mGlyphFont->DrawString(g, x, y, text, color, clip);
}

std::unique_ptr<Font> SysFont::Duplicate() {
  // The size of 0 is a placeholder. The pixel height is copied below instead, because the rounding
  // from points to pixels cannot be undone. The copy renders its own sheet when it first draws.
  auto copy = std::make_unique<SysFont>(mFaceName, 0, mBold, mItalic, mUnderline);
  copy->mOwnerApp = mOwnerApp;
  copy->mPixelHeight = mPixelHeight;
  // Reopened at this font's pixel size; the logged failure leaves it blank.
  if (copy->mFace.Open(mFaceName, mPixelHeight, mBold, mItalic, mUnderline)) {
    copy->mAscent = mAscent;
    copy->mHeight = mHeight;
  }
  return copy;
}

std::unique_ptr<ImageFont> SysFont::CreateImageFont() {
  if (!mFace.IsOpen()) return nullptr;
  const int w = CharWidth(L'W');
  const int h = mHeight;
  // A cell is twice the width of W and twice the font's height, leaving room for strokes that
  // reach outside the advance. With w 12 and h 16, cells are 24 by 32 with margins of 6 and 8.
  const int cell = std::max(1, 2 * w);
  const int marginX = cell / 4;
  const int marginY = h / 2;
  const int cellHeight = std::max(1, 2 * h);
  // Cells 100 wide go 163 to a row, and the 481 used ones need (481 + 162) / 163 = 3 rows.
  const int perRow = std::max(1, std::min(sys_font_cells, sys_font_max_side / cell));
  const int rows = (used_cells + perRow - 1) / perRow;
  const int width = perRow * cell;
  // Tested before the pixels are allocated. The width can only be too large when a single cell is,
  // and the 64-bit product keeps the height from overflowing.
  if (width > sys_font_max_side || static_cast<std::int64_t>(rows) * cellHeight > sys_font_max_side) {
    image_error_log.message() << "system font " << mFaceName << " at " << mPixelHeight << " px is too large to draw";
    return nullptr;
  }
  const int height = rows * cellHeight;

  // White with alpha 0. Render() raises only the alpha, so glyph edges have no dark fringe.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFF);
  std::vector<Rect> cells(used_cells);
  for (int i = 0; i < used_cells; ++i) {
    const Rect rect((i % perRow) * cell, (i / perRow) * cellHeight, cell, cellHeight);
    cells[static_cast<std::size_t>(i)] = rect;
    mFace.Render(CellChar(i), pixels.data(), width, rect.mX + marginX, rect.mY + marginY + mAscent, rect.mX, rect.mY,
                 rect.mWidth, rect.mHeight);
  }
  auto* image = mOwnerApp != nullptr ? new MemoryImage(mOwnerApp) : new MemoryImage();
  image->SetBits(pixels.data(), width, height, true);

  auto font = std::make_unique<ImageFont>(image);
  FontLayer& layer = font->mData->mLayers.front();
  layer.mAscent = mAscent;
  layer.mHeight = mHeight;
  for (int i = 0; i < used_cells; ++i) {
    const wchar_t c = CellChar(i);
    CharData& data = layer.GetCharData(c);
    data.mImageRect = cells[static_cast<std::size_t>(i)];
    data.mWidth = CharWidth(c);
    // The negative offsets cancel the margins. DrawStringEx() puts the cell's top at y - mAscent -
    // marginY, and the baseline lies marginY + mAscent below that, which is y again.
    data.mOffsetX = -marginX;
    data.mOffsetY = -marginY;
  }
  // Must follow the loop, because it copies the glyph rects and the metrics into the active layer.
  font->GenerateActiveFontLayers();
  font->mLayersReady = true;
  return font;
}

}  // namespace Lark
