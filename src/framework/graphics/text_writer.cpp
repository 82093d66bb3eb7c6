// Text writing of Graphics: strings with inline colour codes and
// justification, word wrapping into a rectangle, and its measuring.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/graphics/draw_clipping.h"
#include "framework/graphics/empty_image.h"
#include "framework/graphics/graphics.h"

namespace Lark {

namespace {

// A caret, six characters and one more that is skipped.
constexpr std::size_t color_code_length = 8;

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return 0;
}

// The red, green and blue of the code whose six characters start at `at`:
// "oldclr" is `oldColor`'s, any other word beginning with o is black, and
// anything else is hexadecimal digits, a non-digit counting as 0.
void ReadColorCode(const std::wstring& text, std::size_t at, int oldColor, Color& color) {
  if (text[at] == L'o') {
    const bool old = text.compare(at, 6, L"oldclr") == 0;
    const Color from = old ? Color(oldColor) : Color(0, 0, 0);
    color.mRed = from.mRed;
    color.mGreen = from.mGreen;
    color.mBlue = from.mBlue;
    return;
  }
  auto component = [&](std::size_t i) { return HexDigit(text[at + i]) * 16 + HexDigit(text[at + i + 1]); };
  color.mRed = component(0);
  color.mGreen = component(2);
  color.mBlue = component(4);
}

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw, int offset,
                          int length, int oldColor) {
  // Nothing can be measured without a font.
  if (!mFont) return 0;
  if (oldColor == -1) oldColor = mColor.ToInt();
  if (draw && (justification == 0 || justification == 1)) {
    const int measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
    x += justification == 0 ? (width - measured) / 2 : width - measured;
  }
  const std::size_t size = text.size();
  const std::size_t begin = std::min(static_cast<std::size_t>(std::max(offset, 0)), size);
  const std::size_t end =
      length < 0 || static_cast<std::size_t>(length) > size - begin ? size : begin + static_cast<std::size_t>(length);

  std::wstring piece;
  int advance = 0;
  auto flush = [&] {
    if (draw && !piece.empty()) DrawString(piece, x + advance, y);
    advance += mFont->StringWidth(piece);
    piece.clear();
  };
  std::size_t i = begin;
  while (i < end) {
    if (text[i] != L'^' || !mWriteColoredString) {
      piece += text[i++];
      continue;
    }
    if (i + 1 < end && text[i + 1] == L'^') {
      piece += L'^';
      i += 2;
      continue;
    }
    // A code cut short ends the text: neither drawn nor measured.
    if (end - i < color_code_length) break;
    flush();
    // Only drawing changes the colour.
    if (draw) ReadColorCode(text, i + 1, oldColor, mColor);
    i += color_code_length;
  }
  flush();
  return advance;
}

int Graphics::WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                               int* maxWidth, int maxChars, int* lastWidth) {
  if (!mFont) return 0;
  const Color origColor = mColor;
  int oldColor = origColor.ToInt();
  // An opaque colour is passed without its alpha byte.
  if ((static_cast<std::uint32_t>(oldColor) & 0xFF000000u) == 0xFF000000u) oldColor &= 0x00FFFFFF;

  const std::size_t size = text.size();
  const std::size_t limit = maxChars < 0 ? size : std::min(static_cast<std::size_t>(maxChars), size);
  int lineOffset = mFont->GetAscent() - mFont->GetAscentPadding();
  if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();

  // Writes [from, min(to, limit)); false when no character is left to write.
  auto writeLine = [&](std::size_t from, std::size_t to, int indent, int& written) {
    to = std::min(to, limit);
    if (from >= to) return false;
    written = WriteString(text, rect.mX + indent, rect.mY + lineOffset, rect.mWidth, justification, true,
                          static_cast<int>(from), static_cast<int>(to - from), oldColor);
    return true;
  };

  int indent = lastWidth ? *lastWidth : 0;
  std::int64_t lineWidth = indent;
  std::size_t lineStart = 0;
  std::size_t i = 0;
  wchar_t ch = 0;
  wchar_t prev = 0;
  std::size_t breakAt = 0;
  bool haveBreak = false;
  int widest = 0;
  while (i < size) {
    ch = text[i];
    if (ch == L'^' && mWriteColoredString && i + 1 < size) {
      if (text[i + 1] != L'^') {
        // Codes take no width.
        i += color_code_length;
        continue;
      }
      ch = text[++i];
    } else if (ch == L' ') {
      breakAt = i;
      haveBreak = true;
    } else if (ch == L'\n') {
      breakAt = i;
      haveBreak = true;
      lineWidth = std::int64_t{rect.mWidth} + 1;  // forces the break
      ++i;
    }
    lineWidth += mFont->CharWidthKern(ch, prev);
    prev = ch;
    if (lineWidth <= rect.mWidth) {
      ++i;
      continue;
    }

    std::int64_t counted = 0;
    if (haveBreak) {
      // Lines outside the clip's rows are skipped, not drawn.
      const int row = TruncToInt(static_cast<double>(mTransY) + rect.mY + lineOffset);
      int written = 0;
      if (row >= mClipRect.mY && std::int64_t{row} < std::int64_t{mClipRect.mY} + mClipRect.mHeight + lineSpacing) {
        writeLine(lineStart, breakAt, indent, written);
      }
      counted = indent + lineWidth;
      i = breakAt + 1;
      if (text[breakAt] == L' ') {
        while (i < size && text[i] == L' ') ++i;
      }
      lineStart = i;
    } else {
      // One word wider than the rectangle: at least one character a line.
      if (i < lineStart + 1) ++i;
      int written = 0;
      if (!writeLine(lineStart, i, indent, written)) break;
      counted = written;
      if (lastWidth) *lastWidth = written;
      lineStart = i;
    }
    if (counted < 0) break;
    widest = std::max(widest, ClampToInt(counted));
    lineOffset += lineSpacing;
    indent = 0;
    lineWidth = 0;
    prev = 0;
    haveBreak = false;
  }

  int base = lineOffset;
  if (lineStart < size) {
    int written = 0;
    writeLine(lineStart, size, indent, written);
    if (written >= 0) {
      widest = std::max(widest, written);
      if (lastWidth) *lastWidth = written;
      base = lineOffset + lineSpacing;
    }
  } else if (ch == L'\n') {
    lineOffset += lineSpacing;
    if (lastWidth) *lastWidth = 0;
    base = lineOffset;
  }
  mColor = origColor;
  if (maxWidth) *maxWidth = widest;
  return base + mFont->GetDescent() - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth) {
  // A fresh context on the empty image: nothing is drawn, colour codes are
  // read, and the clip is empty.
  Graphics measure(&EmptyImage::Instance());
  measure.SetFont(mFont);
  return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr);
}

}  // namespace Lark
