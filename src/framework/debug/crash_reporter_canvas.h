// Drawing for the crash reporter's own windows, which have neither the
// game's data nor its renderer: rectangles and text in an installed font
// straight into a window's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/fonts/sys_font_face.h"
#include "framework/rect.h"

namespace Lark {

class CrashCanvas {
 public:
  // 0xAARRGGBB pixels, rows top to bottom.
  CrashCanvas(std::vector<std::uint32_t>& pixels, int width, int height);

  void Fill(const Rect& rect, std::uint32_t color);
  // A one-pixel outline inside the rectangle.
  void Frame(const Rect& rect, std::uint32_t color);
  // One line with its top at y, cut at the clip rectangle.
  void Text(const SysFontFace& face, int x, int y, const std::wstring& text, std::uint32_t color, const Rect& clip);
  // A raised button with its label centred.
  void Button(const SysFontFace& face, const Rect& rect, const std::wstring& label);

 private:
  std::vector<std::uint32_t>& mPixels;
  int mWidth;
  int mHeight;
  std::vector<std::uint32_t> mCoverage;
};

int TextWidth(const SysFontFace& face, const std::wstring& text);
// The lines of the text in the width: broken at line ends ("\n", "\r\n"),
// between words and after the separators of a path; a word wider than the
// width is broken anywhere.
std::vector<std::wstring> WrapText(const SysFontFace& face, const std::wstring& text, int width);

}  // namespace Lark
