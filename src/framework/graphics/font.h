// The font interface through which text is measured and drawn: four
// metrics and measuring built on StringWidth; the kinds of font draw.
#pragma once

#include <memory>
#include <string>

#include "framework/color.h"
#include "framework/rect.h"

namespace Lark {

class Graphics;

class Font {
 public:
  Font() = default;
  Font(const Font&) = default;
  Font& operator=(const Font&) = default;
  virtual ~Font();

  virtual int GetMemorySize();
  virtual int GetAscent();
  virtual int GetAscentPadding();
  virtual int GetDescent();
  virtual int GetHeight();
  virtual int GetLineSpacingOffset();
  virtual int GetLineSpacing();
  // Pixels; the base measures nothing.
  virtual int StringWidth(const std::wstring& text);
  // The kind's own StringWidth of the one character.
  virtual int CharWidth(wchar_t c);
  // The width of `c` after `prev` (0 before the first character); the base
  // has no kerning.
  virtual int CharWidthKern(wchar_t c, wchar_t prev);
  // Whether the font draws c as itself, not as a stand-in of another
  // letter; the base: whether c has a width.
  virtual bool HasGlyph(wchar_t c);
  // x is the left end of the text, y its baseline; the base draws nothing.
  virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip);
  // An independent font of the same kind and state.
  virtual std::unique_ptr<Font> Duplicate() = 0;

  int mAscent = 0;
  int mAscentPadding = 0;  // the part of the ascent left empty at the top
  int mHeight = 0;
  int mLineSpacingOffset = 0;
};

}  // namespace Lark
