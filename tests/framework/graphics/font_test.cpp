/*
 * Checks what the font base class does by itself, through two small kinds derived from it. One
 * replaces the measuring of strings and remembers the text it was asked about, which shows how
 * single characters are measured; the other adds only the required duplication, so the base's
 * defaults show through.
 */
#include "framework/graphics/font.h"

#include <gtest/gtest.h>

#include <string>

namespace Lark {
namespace {

// A kind that replaces only StringWidth (and the required Duplicate).
class CountingFont : public Font {
 public:
  int StringWidth(const std::wstring& text) override {
    last = text;
    return 7 * static_cast<int>(text.size());
  }
  std::unique_ptr<Font> Duplicate() override { return std::make_unique<CountingFont>(*this); }

  std::wstring last;
};

// The base's own measuring, through a kind that replaces nothing else.
class PlainFont : public Font {
 public:
  std::unique_ptr<Font> Duplicate() override { return std::make_unique<PlainFont>(*this); }
};

TEST(Font, Metrics) {
  PlainFont font;
  EXPECT_EQ(font.GetHeight(), 0);
  EXPECT_EQ(font.GetLineSpacing(), 0);
  font.mAscent = 12;
  font.mAscentPadding = 3;
  font.mHeight = 16;
  font.mLineSpacingOffset = 2;
  EXPECT_EQ(font.GetAscent(), 12);
  EXPECT_EQ(font.GetAscentPadding(), 3);
  // The descent is what the ascent leaves of the height, 16 - 12 = 4; the line spacing adds the
  // offset, 16 + 2 = 18.
  EXPECT_EQ(font.GetDescent(), 4);
  EXPECT_EQ(font.GetHeight(), 16);
  EXPECT_EQ(font.GetLineSpacingOffset(), 2);
  EXPECT_EQ(font.GetLineSpacing(), 18);
  EXPECT_EQ(font.GetMemorySize(), 20);

  const std::unique_ptr<Font> copy = font.Duplicate();
  font.mHeight = 30;
  EXPECT_EQ(copy->GetLineSpacing(), 18);  // independent of the original
}

TEST(Font, MeasuringGoesThroughTheKindsStringWidth) {
  CountingFont font;
  EXPECT_EQ(font.CharWidth(L'W'), 7);
  EXPECT_EQ(font.last, L"W");
  EXPECT_EQ(font.CharWidthKern(L'A', L'V'), 7);
  // The second character never reaches the measuring, so the base applies no kerning.
  EXPECT_EQ(font.last, L"A");
  EXPECT_EQ(font.CharWidthKern(L'A', 0), font.CharWidthKern(L'A', L'V'));

  PlainFont plain;
  EXPECT_EQ(plain.StringWidth(L"text"), 0);
  EXPECT_EQ(plain.CharWidth(L'x'), 0);
  plain.DrawString(nullptr, 0, 0, L"text", Color::White, Rect(0, 0, 10, 10));  // draws nothing
}

}  // namespace
}  // namespace Lark
