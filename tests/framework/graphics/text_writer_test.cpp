#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "framework/graphics/empty_image.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"

namespace Lark {
namespace {

using Lines = std::vector<std::string>;

// Every character 10 pixels wide; ascent 12 less padding 2, line spacing
// 18, descent 4.
class TextWriter : public testing::Test {
 protected:
  TextWriter() {
    g.SetFont(font);
    dest.Take();
  }

  RecordingImage dest{100, 100};
  Graphics g{&dest};
  boost::shared_ptr<RecordingFont> font = boost::make_shared<RecordingFont>();
};

TEST_F(TextWriter, ColourCodesChangeTheColourOfTheTextAfterThem) {
  EXPECT_EQ(g.WriteString(L"ab^FF0000^cd", 5, 20), 40);
  EXPECT_EQ(font->draws, (Lines{"ab@5,20 000000", "cd@25,20 ff0000"}));
  EXPECT_EQ(g.GetColor(), Color(255, 0, 0, 255));  // the change stays

  font->draws.clear();
  g.mWriteColoredString = false;
  EXPECT_EQ(g.WriteString(L"ab^FF0000^cd", 5, 20), 120);
  EXPECT_EQ(font->draws, Lines{"ab^FF0000^cd@5,20 ff0000"});
}

TEST_F(TextWriter, CodeForms) {
  struct Case {
    const wchar_t* text;
    Lines draws;
    int width;
  };
  const Case cases[] = {
      {L"a^^b", {"a^b@0,0 112233"}, 30},
      {L"ab^FF00", {"ab@0,0 112233"}, 20},  // cut short: ends the text
      {L"^00FF00^x^oldclr^y", {"x@0,0 00ff00", "y@10,0 112233"}, 20},
      {L"^oxxxxx^z", {"z@0,0 000000"}, 10},
      {L"^GG0000^z", {"z@0,0 000000"}, 10},
      {L"^aBcDeF.z", {"z@0,0 abcdef"}, 10},  // the eighth character is skipped whatever it is
  };
  for (const Case& c : cases) {
    g.SetColor(Color(0x11, 0x22, 0x33));
    font->draws.clear();
    EXPECT_EQ(g.WriteString(c.text, 0, 0), c.width) << static_cast<const void*>(c.text);
    EXPECT_EQ(font->draws, c.draws);
  }
  // An old colour given by the caller.
  font->draws.clear();
  g.WriteString(L"^00FF00^x^oldclr^y", 0, 0, -1, -1, true, 0, -1, 0x00ABCDEF);
  EXPECT_EQ(font->draws, (Lines{"x@0,0 00ff00", "y@10,0 abcdef"}));
}

TEST_F(TextWriter, RangesJustificationAndMeasuring) {
  EXPECT_EQ(g.WriteString(L"hello", 0, 0, -1, -1, true, 1, 3), 30);
  EXPECT_EQ(g.WriteString(L"hello", 0, 0, -1, -1, true, 1, 99), 40);
  EXPECT_EQ(g.WriteString(L"abcd", 7, 0, 101, 0), 40);
  EXPECT_EQ(g.WriteString(L"abcd", 7, 0, 101, 1), 40);
  EXPECT_EQ(g.WriteString(L"abcd", 7, 0, 101, 2), 40);
  EXPECT_EQ(font->draws,
            (Lines{"ell@0,0 000000", "ello@0,0 000000", "abcd@37,0 000000", "abcd@68,0 000000", "abcd@7,0 000000"}));

  // Measuring neither draws nor changes the colour.
  font->draws.clear();
  EXPECT_EQ(g.WriteString(L"^FF0000^ab", 0, 0, -1, -1, false), 20);
  EXPECT_EQ(font->draws, Lines{});
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
}

TEST_F(TextWriter, WordWrapBreaksAtSpacesAndCountsTheBreakingCharacter) {
  int widest = 0;
  int last = 0;
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 30, 100), L"aaa bbb", -1, -1, &widest, -1, &last), 10 + 18 + 4);
  EXPECT_EQ(font->draws, (Lines{"aaa@0,10 000000", "bbb@0,28 000000"}));
  EXPECT_EQ(widest, 40);  // the space that forced the break counts
  EXPECT_EQ(last, 30);

  // Spaces after a break are skipped; the line spacing may be given.
  font->draws.clear();
  EXPECT_EQ(g.WriteWordWrapped(Rect(3, 5, 30, 100), L"aaa   bbb", 20), 10 + 20 + 4);
  EXPECT_EQ(font->draws, (Lines{"aaa@3,15 000000", "bbb@3,35 000000"}));
}

TEST_F(TextWriter, WordWrapNewlinesAndLongWords) {
  int last = -1;
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 100), L"aaa", -1, -1, nullptr, -1, &last), 10 + 4);
  EXPECT_EQ(last, 30);
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 100, 100), L"aaa\n", -1, -1, nullptr, -1, &last), 10 + 18 + 4);
  EXPECT_EQ(last, 0);
  font->draws.clear();

  // A word wider than the rectangle breaks at the last character that fits,
  // and a line holds at least one character.
  g.WriteWordWrapped(Rect(0, 0, 30, 100), L"abcdef");
  g.WriteWordWrapped(Rect(0, 0, 5, 100), L"ab");
  EXPECT_EQ(font->draws, (Lines{"abc@0,10 000000", "def@0,28 000000", "a@0,10 000000", "b@0,28 000000"}));
}

TEST_F(TextWriter, WordWrapLimitIndentAndColours) {
  g.WriteWordWrapped(Rect(0, 0, 200, 100), L"hello world", -1, -1, nullptr, 5);
  g.WriteWordWrapped(Rect(0, 0, 60, 100), L"hello world", -1, -1, nullptr, 5);
  EXPECT_EQ(font->draws, (Lines{"hello@0,10 000000", "hello@0,10 000000"}));
  font->draws.clear();

  // The last-line width indents the first line.
  int last = 10;
  g.WriteWordWrapped(Rect(0, 0, 40, 100), L"aa bb", -1, -1, nullptr, -1, &last);
  EXPECT_EQ(font->draws, (Lines{"aa@10,10 000000", "bb@0,28 000000"}));
  EXPECT_EQ(last, 20);
  font->draws.clear();

  // A colour runs on into the next line, ^oldclr^ returns to the colour at
  // the call, and that colour is restored at the end.
  g.WriteWordWrapped(Rect(0, 0, 30, 100), L"^FF0000^aaa bb^oldclr^b cc");
  EXPECT_EQ(font->draws, (Lines{"aaa@0,10 ff0000", "bb@0,28 ff0000", "b@20,28 000000", "cc@0,46 000000"}));
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
}

TEST_F(TextWriter, WordWrapSkipsBrokenLinesOutsideTheClipRows) {
  g.ClipRect(0, 0, 100, 20);
  g.Translate(0, -20);
  // Rows -10, 8, 26 and 44: the first is above the clip; the last line is
  // always written.
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 20, 100), L"aa bb cc dd"), 64 + 4);
  EXPECT_EQ(font->draws, (Lines{"bb@0,28 000000", "cc@0,46 000000", "dd@0,64 000000"}));
}

TEST_F(TextWriter, WrappedHeightIsMeasuredWithoutDrawing) {
  int widest = 0;
  g.ClipRect(0, 0, 0, 0);
  EXPECT_EQ(g.GetWordWrappedHeight(30, L"aaa bbb", -1, &widest), 32);
  EXPECT_EQ(widest, 40);
  EXPECT_EQ(g.GetWordWrappedHeight(30, L"aaa bbb\n"), 50);
  // The lines go to the empty image, which draws nothing (its empty clip
  // keeps broken lines below the first row from being written at all).
  EXPECT_EQ(font->destinations, std::vector<Image*>(3, &EmptyImage::Instance()));
  EXPECT_EQ(dest.Take(), Lines{});
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
}

TEST_F(TextWriter, ZeroWidthCharactersStillEndTheWrap) {
  g.SetFont(boost::make_shared<RecordingFont>(0));
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, -1, 100), L"ab cd"), 10 + 18 * 4 + 4);
}

TEST_F(TextWriter, WithoutAFontNothingIsWrittenOrMeasured) {
  g.SetFont(nullptr);
  int widest = 7;
  EXPECT_EQ(g.WriteString(L"abc", 0, 0), 0);
  EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 30, 30), L"abc", -1, -1, &widest), 0);
  EXPECT_EQ(g.GetWordWrappedHeight(30, L"abc"), 0);
  EXPECT_EQ(widest, 7);
}

}  // namespace
}  // namespace Lark
