// The text and number drawing helpers of Widget.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/widget/widget.h"

namespace Lark {

namespace {

// Colour codes are honoured for the length of one call.
class ColoredStrings {
 public:
  // Saves the flag g had and puts the static Widget setting in its place; the destructor puts the
  // saved value back, so g must outlive this object.
  explicit ColoredStrings(Graphics* g) : mGraphics(g), mOld(g->mWriteColoredString) {
    g->mWriteColoredString = Widget::mWriteColoredString;
  }
  // A copy would write the saved flag back a second time, perhaps after g had been given another
  // value.
  ColoredStrings(const ColoredStrings&) = delete;
  ColoredStrings& operator=(const ColoredStrings&) = delete;
  ~ColoredStrings() { mGraphics->mWriteColoredString = mOld; }

 private:
  Graphics* mGraphics;
  bool mOld;
};

}  // namespace

// Here y is the baseline, so the returned rect starts one ascent above it. Text wider than the
// widget gets a negative x and overhangs both sides.
Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::wstring& text) {
  const auto& font = g->GetFont();
  const int width = font ? font->StringWidth(text) : 0;
  const int x = (mWidth - width) / 2;
  g->DrawString(text, x, y);
  return Rect(x, y - (font ? font->GetAscent() : 0), width, font ? font->GetHeight() : 0);
}

Rect Widget::WriteCenteredLineShadowed(Graphics* g, int y, const std::wstring& text, const Color& textColor,
                                       const Color& shadowColor, const nurax::math::Point2<int>& shadowOffset) {
  const auto& font = g->GetFont();
  const int width = font ? font->StringWidth(text) : 0;
  const int x = (mWidth - width) / 2;
  // The shadow goes first so that the text covers it where they overlap.
  g->SetColor(shadowColor);
  g->DrawString(text, x + shadowOffset.x, y + shadowOffset.y);
  g->SetColor(textColor);
  g->DrawString(text, x, y);
  // The rect covers both text and shadow: an offset of (-2, 3) moves the left edge by -2, widens
  // by 2, keeps the top and adds 3 to the height.
  return Rect(x + std::min(shadowOffset.x, 0), y - (font ? font->GetAscent() : 0) + std::min(shadowOffset.y, 0),
              width + std::abs(shadowOffset.x), (font ? font->GetHeight() : 0) + std::abs(shadowOffset.y));
}

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length) {
  const ColoredStrings colored(g);
  return g->WriteString(text, x, y, width, justification, draw, offset, length, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification) {
  const ColoredStrings colored(g);
  return g->WriteWordWrapped(rect, text, lineSpacing, justification, nullptr, -1, nullptr);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing) {
  return g->GetWordWrappedHeight(width, text, lineSpacing);
}

int Widget::GetNumDigits(int number) {
  int digits = 1;
  // The power is 64-bit because a number of 1000000000 or more takes it to 10^10, past a 32-bit
  // int. Zero and negatives give 1.
  for (std::int64_t power = 10; power <= number; power *= 10) ++digits;
  return digits;
}

void Widget::WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing) {
  // Negative numbers are drawn as 0.
  const int value = std::max(number, 0);
  const int cellWidth = strip->GetWidth() / 10;
  const int digits = GetNumDigits(value);
  int divisor = 1;
  for (int i = 1; i < digits; ++i) divisor *= 10;
  int offset = 0;
  for (; divisor > 0; divisor /= 10) {
    // With 305 the divisor runs 100, 10, 1 and gives 3, 0, 5.
    const int digit = value / divisor % 10;
    // Each digit clips its own Graphics, leaving g's clip alone.
    Graphics cell(g);
    cell.ClipRect(x + offset, y, cellWidth, strip->GetHeight());
    // Shifts the strip left until the digit's cell lies in the clip: digit 7 with 12-pixel cells
    // moves it 84.
    cell.DrawImage(strip, x + offset - cellWidth * digit, y);
    offset += cellWidth + spacing;
  }
}

}  // namespace Lark
