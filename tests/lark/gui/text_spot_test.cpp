#include "lark/gui/text_spot.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using test::FakeFont;

// Records the clip rectangle of the last draw as well.
class ClipFont : public FakeFont {
 public:
  ClipFont() : FakeFont(20, 16) {}
  void DrawString(Lark::Graphics* g, int x, int y, const std::wstring& text, const Lark::Color& color,
                  const Lark::Rect& rect) override {
    // The base class logs the draw but drops the rectangle, so it is kept here.
    FakeFont::DrawString(g, x, y, text, color, rect);
    clip = rect;
  }
  Lark::Rect clip;
};

class TextSpotTest : public ::testing::Test {
 protected:
  TextSpotTest() {
    spot.set_font(font);
    spot.set_rect({100, 50, 300, 150});
  }

  std::vector<std::wstring> Lines() {
    std::vector<std::wstring> lines;
    for (unsigned i = 0; i < spot.line_count(); ++i) lines.push_back(spot.line_text(i));
    return lines;
  }
  std::vector<FakeFont::Draw> Draw() {
    font->draws.clear();
    spot.draw(&g);
    return font->draws;
  }

  boost::shared_ptr<ClipFont> font = boost::make_shared<ClipFont>();
  Lark::Graphics g;
  TextSpot spot;
};

TEST_F(TextSpotTest, LaysTheTextOutInLinesAtSpacesEscapesAndOverflow) {
  struct Case {
    std::wstring text;
    int width;
    std::vector<std::wstring> lines;
  };
  // At width 60 "hello " just fits and the w overflows, so the break goes back to the space. At 30
  // "abcdefg" has no space to go back to and is cut after every third character. A tab becomes
  // four spaces. A break at the end of a text adds no line, yet a lone break gives one empty line
  // and an empty text gives none.
  const Case cases[] = {
      {L"A\\nB", 200, {L"A", L"B"}},
      {L"say &quot;hi&quot;", 200, {L"say \"hi\""}},
      {L"a\\tb", 200, {L"a    b"}},
      {L"hello world", 60, {L"hello", L"world"}},
      // The space that overflows ends the line and is dropped.
      {L"abc def", 30, {L"abc", L"def"}},
      {L"abcdefg", 30, {L"abc", L"def", L"g"}},
      {L"ab cdefgh", 30, {L"ab", L"cde", L"fgh"}},
      // Characters wider than the spot get a line each, with no empty line.
      {L"ab", 5, {L"a", L"b"}},
      {L"ab\ncd", 5, {L"a", L"b", L"c", L"d"}},
      {L"ab\n", 200, {L"ab"}},
      {L"a\n\nb", 200, {L"a", L"", L"b"}},
      {L"\n", 200, {L""}},
      {L"", 200, {}},
  };
  for (const Case& c : cases) {
    spot.set_dimensions({c.width, 100});
    spot.set_text(c.text);
    EXPECT_EQ(Lines(), c.lines) << c.width;
  }
  // An index past the last line gives an empty result instead of failing.
  EXPECT_EQ(spot.line_text(9), L"");
  EXPECT_EQ(spot.line_offset(9), (Point2<int>(0, 0)));
}

TEST_F(TextSpotTest, TheParagraphOffsetMovesTheFirstLineOfEachParagraphAndCountsInTheDimensions) {
  font->mLineSpacingOffset = 2;
  spot.set_paragraph_offset({5, 2});
  // "abc" ends at 5 + 30, within 40; the space after it would reach 45, so the line ends there.
  spot.set_dimensions({40, 100});
  spot.set_text(L"abc def\ngh");
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"abc", L"def", L"gh"}));
  EXPECT_EQ(spot.line_offset(0), (Point2<int>(5, 0)));
  EXPECT_EQ(spot.line_offset(1), (Point2<int>(0, 0)));
  EXPECT_EQ(spot.line_offset(2), (Point2<int>(5, 2)));
  // The widest is 5 + 30; three lines of 20 + 2, the last paragraph's 2
  // down, no spacing after the last.
  EXPECT_EQ(spot.text_dimensions(), (Dimensions2<int>(35, 66)));
}

TEST_F(TextSpotTest, DimensionsAreTheWidestLineAndTheLineHeights) {
  font->mLineSpacingOffset = 2;
  spot.set_text(L"Hello");
  EXPECT_EQ(spot.text_dimensions(), (Dimensions2<int>(50, 20)));
  spot.set_text(L"Hi\\nHello");
  // 20 + 2 + 20: the spacing counts between lines, which is why the single line above is just 20
  // high.
  EXPECT_EQ(spot.text_dimensions(), (Dimensions2<int>(50, 42)));
  spot.set_font(nullptr);
  EXPECT_EQ(spot.text_dimensions(), (Dimensions2<int>(0, 0)));
  // Without a font nothing can be measured, so the lines are gone too.
  EXPECT_EQ(spot.line_count(), 0u);
}

TEST_F(TextSpotTest, OnlyAChangedTextIsLaidOutAgain) {
  spot.set_text(L"ab");
  EXPECT_EQ(spot.line_offset(0), (Point2<int>(0, 0)));
  // The offset shows only at the next layout.
  spot.set_paragraph_offset({7, 0});
  // The same text does not cause a layout, so the new offset stays unseen until the text differs.
  spot.set_text(L"ab");
  EXPECT_EQ(spot.line_offset(0), (Point2<int>(0, 0)));
  spot.set_text(L"a\\tb");
  spot.set_text(L"a\\tb");
  EXPECT_EQ(spot.line_offset(0), (Point2<int>(7, 0)));
  spot.set_dimensions({20, 10});
  // A new width does cause a layout: 7 + 10 fits in 20 but the next character would reach 27.
  EXPECT_EQ(spot.line_text(0), L"a");
}

TEST_F(TextSpotTest, FitToTextWrapsAtTheFormerWidthAndTakesTheTextsSize) {
  spot.set_dimensions({70, 10});
  spot.set_text(L"ab cdefg hi");
  spot.fit_to_text();
  // At 70 wide neither "ab cdefg" nor "cdefg hi" fits, both being 80. The widest of the three
  // lines is 50 and their height 60, added to the corner at 100, 50.
  EXPECT_EQ(spot.rect(), (SpotRect{100, 50, 150, 110}));
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"ab", L"cdefg", L"hi"}));
}

TEST_F(TextSpotTest, LinesArePlacedByModeAndAlignments) {
  spot.set_text(L"ab\\ncde");
  struct Case {
    int mode;
    int horizontal;
    int vertical;
    int x0;
    int x1;
    int y0;
  };
  // The spot is 200 x 100 at (100, 50); the lines are 20 and 30 wide, the
  // text 40 high, the ascent 16.
  const Case cases[] = {
      {0, 0, 0, 100, 100, 66}, {0, 1, 1, 185, 185, 96}, {0, 2, 2, 270, 270, 126},
      {1, 2, 0, 190, 185, 66}, {2, 0, 0, 280, 270, 66}, {-1, 1, 3, 280, 270, 66},
  };
  for (const Case& c : cases) {
    spot.set_mode(c.mode);
    spot.set_horizontal_alignment(c.horizontal);
    spot.set_vertical_alignment(c.vertical);
    const std::vector<FakeFont::Draw> draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].text, L"ab");
    EXPECT_EQ(draws[0].x, c.x0) << c.mode << c.horizontal;
    EXPECT_EQ(draws[1].x, c.x1) << c.mode << c.horizontal;
    EXPECT_EQ(draws[0].y, c.y0) << c.vertical;
    EXPECT_EQ(draws[1].y, c.y0 + 20);
  }
}

TEST_F(TextSpotTest, DrawsClippedToTheSpotMovedByTheTranslation) {
  spot.set_text(L"ab");
  g.mTransX = 10.7f;
  g.mTransY = -3.5f;
  ASSERT_EQ(Draw().size(), 1u);
  // 100 + 10.7 and 50 - 3.5 lose their fractions, giving 110 and 46. The clip is one pixel larger
  // than the spot each way.
  EXPECT_EQ(font->clip.mX, 110);
  EXPECT_EQ(font->clip.mY, 46);
  EXPECT_EQ(font->clip.mWidth, 201);
  EXPECT_EQ(font->clip.mHeight, 101);

  spot.hide();
  EXPECT_TRUE(Draw().empty());
  spot.set_visible(true);
  spot.set_font(nullptr);
  spot.draw(&g);  // no font: nothing to draw with
}

TEST_F(TextSpotTest, ARevealDrawsTheVisibleCharactersThenAFadingTail) {
  const Lark::Color color(10, 20, 30, 200);
  spot.set_color(color);
  spot.set_text(L"Hello");
  EXPECT_EQ(spot.visible_length(), 5);
  spot.set_visible_length(3);
  // One character past the visible three fades in at half strength, so its alpha is 200 * 0.5. It
  // starts after three characters, at 100 + 30, and the final "o" is not drawn.
  spot.set_reveal_position(1, 0.5f);
  std::vector<FakeFont::Draw> draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].text, L"Hel");
  EXPECT_EQ(draws[0].x, 100);
  EXPECT_EQ(draws[0].color, color);
  EXPECT_EQ(draws[1].text, L"l");
  EXPECT_EQ(draws[1].x, 130);
  EXPECT_EQ(draws[1].color, Lark::Color(10, 20, 30, 100));

  // A line used up exactly leaves the fade to the next line.
  spot.set_text(L"ab\\ncd");
  spot.set_visible_length(2);
  // The tail may take 3 characters but only "cd" is left. At full progress it has the text's own
  // colour, and its baseline is one line down: 50 + 16 + 20.
  spot.set_reveal_position(3, 1);
  draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].text, L"ab");
  EXPECT_EQ(draws[1].text, L"cd");
  EXPECT_EQ(draws[1].x, 100);
  EXPECT_EQ(draws[1].y, 86);
  EXPECT_EQ(draws[1].color, color);

  spot.set_visible_length(0);
  spot.set_reveal_position(0, 1);
  EXPECT_TRUE(Draw().empty());
}

}  // namespace
}  // namespace nurax::lark
