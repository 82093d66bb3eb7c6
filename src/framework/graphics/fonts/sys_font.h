// A font of the system's installed faces: measured through FreeType and
// drawn through an image font rendered from it on the first draw.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/font.h"
#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font_face.h"

namespace Lark {

class AppHooks;

// The codes rendered into the glyph sheet: 31..255, then U+0400..U+04FF.
inline constexpr int sys_font_first_code = 31;
inline constexpr int sys_font_cells = 514;  // the sheet's cells; 481 are used
// No side of the glyph sheet exceeds this; cells wrap into rows.
inline constexpr int sys_font_max_side = 16384;

// GDI's MulDiv: value * numerator / denominator rounded half away from zero.
int MulDiv(int value, int numerator, int denominator);

class SysFont : public Font {
 public:
  // charSet is kept for the interface; fontconfig picks by coverage.
  SysFont(AppHooks* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic, bool underline);
  // The process's application object, 96 dots per inch.
  SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline);
  SysFont(const SysFont&) = delete;
  SysFont& operator=(const SysFont&) = delete;
  ~SysFont() override;

  int StringWidth(const std::wstring& text) override;
  // Only the codes of the glyph sheet, which the font draws from.
  bool HasGlyph(wchar_t c) override;
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
  std::unique_ptr<Font> Duplicate() override;

  // The glyph sheet and its one-layer image font (null when the face did
  // not open or the sheet would be too large).
  std::unique_ptr<ImageFont> CreateImageFont();

  AppHooks* mOwnerApp = nullptr;
  std::unique_ptr<ImageFont> mGlyphFont;
  int mPixelHeight = 0;

 private:
  void Init(AppHooks* app, const std::string& face, int pointSize, bool bold, bool italic, bool underline, int dpi);

  SysFontFace mFace;
  std::string mFaceName;
  bool mBold = false;
  bool mItalic = false;
  bool mUnderline = false;
};

}  // namespace Lark
