/*
 * Gives the base font its defaults, in which HasGlyph asks CharWidth and CharWidth asks
 * StringWidth. These calls are virtual, so a kind that overrides StringWidth alone gets matching
 * answers from the others. Descent and line spacing are computed from the stored metrics.
 */
#include "framework/graphics/font.h"

namespace Lark {

Font::~Font() = default;

int Font::GetMemorySize() { return 20; }

int Font::GetAscent() { return mAscent; }

int Font::GetAscentPadding() { return mAscentPadding; }

int Font::GetDescent() { return mHeight - mAscent; }

int Font::GetHeight() { return mHeight; }

int Font::GetLineSpacingOffset() { return mLineSpacingOffset; }

int Font::GetLineSpacing() { return mHeight + mLineSpacingOffset; }

int Font::StringWidth(const std::wstring&) { return 0; }

int Font::CharWidth(wchar_t c) { return StringWidth(std::wstring(1, c)); }

int Font::CharWidthKern(wchar_t c, wchar_t) { return CharWidth(c); }

bool Font::HasGlyph(wchar_t c) { return CharWidth(c) > 0; }

void Font::DrawString(Graphics*, int, int, const std::wstring&, const Color&, const Rect&) {}

}  // namespace Lark
