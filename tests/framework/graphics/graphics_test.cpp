/*
 * Checks how Graphics turns its translation, clip rectangle, colour and draw mode into calls on an
 * image or a font. A RecordingImage logs every call as a line of text, and Take returns the lines
 * gathered since the previous Take. The tests therefore call Take once after the setup and compare
 * the next result with the exact calls expected.
 */
#include "framework/graphics/graphics.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"

namespace Lark {
namespace {

using Lines = std::vector<std::string>;

TEST(Graphics, FillRectIsTranslatedAndClippedUnlessTransparent) {
  RecordingImage image(100, 100);
  Graphics g(&image);
  image.Take();
  // Alpha 0 ends FillRect before the image is called; alpha 1 below is already enough to draw and
  // shows as the leading 1 of 1ff0000.
  g.SetColor(Color(255, 0, 0, 0));
  g.FillRect(1, 1, 5, 5);
  EXPECT_EQ(image.Take(), Lines{});

  g.SetColor(Color(255, 0, 0, 1));
  g.SetDrawMode(1);
  g.FillRect(Rect(200, 0, 5, 5));  // outside the clip: still called
  g.TranslateF(-0.5f, 0);
  g.FillRect(1, 0, 5, 5);  // t(0.5) = 0
  // 98 - 0.5 = 97.5 truncates to 97, and the 100 x 100 clip then leaves 3 x 2 of the 5 x 5.
  g.FillRect(98, 98, 5, 5);
  EXPECT_EQ(image.callers, std::vector<Graphics*>(3, &g));
  EXPECT_EQ(image.Take(),
            (Lines{"FillRect (0,0,0,0) 1ff0000 1", "FillRect (0,0,5,5) 1ff0000 1", "FillRect (97,98,3,2) 1ff0000 1"}));
}

TEST(Graphics, DrawRectUsesTheSlotOnlyWhenTheOutlineIsInside) {
  RecordingImage image(100, 100);
  Graphics g(&image);
  image.Take();
  g.DrawRect(10, 10, 5, 5);
  EXPECT_EQ(image.Take(), Lines{"DrawRect (10,10,5,5) ff000000 0"});

  g.ClipRect(0, 0, 15, 100);  // the right column (x = 15) is cut
  // The outline covers columns 10 to 15, one more than the width, so it no longer fits and is
  // split into four clipped fills: top, bottom, left and a right side of width 0.
  g.DrawRect(Rect(10, 10, 5, 5));
  EXPECT_EQ(image.Take(), (Lines{"FillRect (10,10,5,1) ff000000 0", "FillRect (10,15,5,1) ff000000 0",
                                 "FillRect (10,11,1,4) ff000000 0", "FillRect (15,11,0,4) ff000000 0"}));

  g.SetColor(Color(0, 0, 0, 0));
  g.DrawRect(10, 10, 5, 5);
  EXPECT_EQ(image.Take(), Lines{});
}

TEST(Graphics, LinesAreClippedToTheClipRectangle) {
  RecordingImage image(100, 100);
  struct Case {
    int x1, y1, x2, y2;
    const char* drawn;  // null: nothing
  };
  // Lines come out from left to right and end on the last pixel inside, 9. From (-10,0) to (10,10)
  // the slope is 1/2, which gives y = 5 at x = 0 and y = 9.5 at x = 9.
  for (const Case& c : {
           Case{0, 5, 20, 5, "DrawLine 0,5 9,5 ff000000 0"}, Case{20, 5, 0, 5, "DrawLine 0,5 9,5 ff000000 0"},
           Case{0, 0, 10, 10, "DrawLine 0,0 9,9 ff000000 0"}, Case{-10, 0, 10, 10, "DrawLine 0,5 9,9.5 ff000000 0"},
           Case{-10, 0, 10, 20, nullptr},  // crosses only below the clip
           Case{5, -10, 5, 30, "DrawLine 5,0 5,9 ff000000 0"}, Case{-5, 0, -1, 9, nullptr},  // wholly left
           Case{0, 10, 9, 10, nullptr},                                                      // on the row below
           Case{10, 0, 10, 9, nullptr},  // on the column to the right
       }) {
    Graphics g(&image);
    g.ClipRect(0, 0, 10, 10);
    image.Take();
    g.DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(image.Take(), c.drawn ? Lines{c.drawn} : Lines{}) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(Graphics, LinesAreTranslatedWithoutTruncation) {
  RecordingImage image(100, 100);
  Graphics g(&image);
  g.TranslateF(0.5f, 2.25f);
  image.Take();
  g.DrawLine(1, 1, 3, 1);
  EXPECT_EQ(image.Take(), Lines{"DrawLine 1.5,3.25 3.5,3.25 ff000000 0"});
}

TEST(Graphics, DrawStringGoesToTheFontUntranslated) {
  RecordingImage image(100, 100);
  Graphics g(&image);
  g.Translate(5, 5);
  g.ClipRect(0, 0, 20, 20);
  g.DrawString(L"no font", 1, 2);  // nothing to draw with

  const auto font = boost::make_shared<RecordingFont>();
  g.SetFont(font);
  g.SetColor(Color(0x12, 0x34, 0x56));
  // The font gets the position as passed, but its clip has already moved by the translation.
  g.DrawString(L"hi", 1, 2);
  EXPECT_EQ(font->draws, Lines{"hi@1,2 123456"});
  EXPECT_EQ(font->clips, std::vector<Rect>{Rect(5, 5, 20, 20)});
}

}  // namespace
}  // namespace Lark
