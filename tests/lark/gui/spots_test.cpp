/*
 * Checks the drawable spots by comparing logs instead of pixels. Setters and draw calls go in
 * through the public interface; hook calls are collected by a spot subclass, blits by a recording
 * image and text by a recording font. Each log line spells out the position, source rectangle,
 * colour and rotation, so the expected strings hold the placement arithmetic. The string spots
 * draw their text into a cached image and blit that, which is why the font's log and the screen's
 * log are checked separately.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"
#include "lark/gui/basic_spot.h"
#include "lark/gui/image_spot.h"
#include "lark/gui/oriented_string.h"
#include "lark/gui/string_spot.h"

namespace nurax::lark {
namespace {

using Lines = std::vector<std::string>;
using math::Dimensions2;
using math::Point2;

// Logs the hooks it is given.
class HookSpot : public BasicSpot {
 public:
  // Kept in call order, since the tests compare the order of the hooks as well as their number.
  std::vector<std::string> calls;

 protected:
  void on_draw(Lark::Graphics*) override { calls.push_back("draw"); }
  void on_moved() override { calls.push_back("moved"); }
  void on_resized() override { calls.push_back("resized"); }
};

// A destination that logs what the spots draw, and a Graphics on it.
class SpotDrawing : public ::testing::Test {
 protected:
  // Drops whatever the image has logged so far, so that the first Draw returns the spot's own
  // calls alone.
  SpotDrawing() { screen.Take(); }

  // Draws the spot and returns the slots it used.
  Lines Draw(BasicSpot& spot) {
    spot.draw(&g);
    return screen.Take();
  }

  // Declared before the Graphics, which is given its address.
  Lark::RecordingImage screen{800, 600};
  Lark::Graphics g{&screen};
  boost::shared_ptr<Lark::RecordingFont> font = boost::make_shared<Lark::RecordingFont>();
};

TEST(BasicSpot, MovesKeepTheSizeAndCallTheirHooks) {
  HookSpot spot;
  spot.set_dimensions({30, 20});
  spot.set_position({5, 7});
  // The rectangle holds edges, not a size: 5 + 30 is 35 and 7 + 20 is 27.
  EXPECT_EQ(spot.rect(), (SpotRect{5, 7, 35, 27}));
  EXPECT_EQ(spot.calls, (Lines{"resized", "moved"}));

  // The same position still reports a move; the same size reports nothing.
  spot.calls.clear();
  spot.set_position({5, 7});
  spot.set_dimensions({30, 20});
  EXPECT_EQ(spot.calls, Lines{"moved"});
}

TEST(BasicSpot, SetRectCallsTheHooksOfWhatChanged) {
  struct Case {
    SpotRect rect;
    Lines calls;
  };
  // Each case starts from {0, 0, 10, 10}. Shifting all edges by 5 keeps the size and only moves;
  // pulling the left edge to -5 moves the corner and widens the spot to 15, so both hooks run, the
  // move first.
  const Case cases[] = {
      {{0, 0, 10, 10}, {}},
      {{5, 5, 15, 15}, {"moved"}},
      {{0, 0, 20, 10}, {"resized"}},
      {{-5, 0, 10, 10}, {"moved", "resized"}},
  };
  for (const Case& c : cases) {
    HookSpot spot;
    spot.set_rect({0, 0, 10, 10});
    // Getting to the starting rectangle runs hooks too, and they must not count.
    spot.calls.clear();
    spot.set_rect(c.rect);
    EXPECT_EQ(spot.rect(), c.rect);
    EXPECT_EQ(spot.calls, c.calls) << c.rect.left << ',' << c.rect.right;
  }
}

TEST(BasicSpot, HiddenSpotsAreNotDrawn) {
  HookSpot spot;
  // A null Graphics will do here because HookSpot's on_draw never touches it.
  spot.draw(nullptr);
  spot.hide();
  EXPECT_FALSE(spot.visible());
  spot.draw(nullptr);
  EXPECT_EQ(spot.calls, Lines{"draw"});
  EXPECT_FALSE(spot.update(1));
}

TEST_F(SpotDrawing, StringSpotIsCutToItsWidthAndCentredOnItsLeft) {
  StringSpot spot;
  spot.set_font(font);
  spot.set_text(L"thirteen char");
  spot.set_position({200, 40});
  spot.set_dimensions({100, 20});
  // 13 characters of 10 pixels, and a margin of 10 on each side.
  EXPECT_EQ(spot.text_dimensions(), (Dimensions2<int>{150, 16}));

  // The spot is 100 wide, so the 150 wide picture loses its right third.
  EXPECT_EQ(Draw(spot), Lines{"Blt  200,40 (0,0,100,16) ffffffff 0"});
  spot.set_centered();
  // Centred, the picture starts half the drawn width further left: 200 - 100 / 2 is 150.
  EXPECT_EQ(Draw(spot), Lines{"Blt  150,40 (0,0,100,16) ffffffff 0"});

  // The text was drawn once, into the cached image, clipped to itself.
  ASSERT_EQ(font->draws, Lines{"thirteen char@10,12 000000"});
  EXPECT_EQ(font->clips[0], Lark::Rect(0, 0, 130, 16));
  EXPECT_NE(font->destinations[0], &screen);
}

TEST_F(SpotDrawing, StringSpotRebuildsItsImageOnlyForChanges) {
  StringSpot spot;
  spot.set_font(font);
  spot.set_text(L"ab");
  spot.set_dimensions({100, 20});
  // Fills the cache. The colour, text and font set next equal the current ones, and the angle
  // affects only the blit, so the font is not asked again.
  Draw(spot);
  spot.set_color(Lark::Color(0, 0, 0));
  spot.set_text(L"ab");
  spot.set_font(font);
  spot.set_angle(0.5f);
  // Turned about the centre of the whole picture, not cut.
  EXPECT_EQ(Draw(spot), Lines{"BltRotated  0,0 (0,0,40,16) clip(0,0,800,600) ffffffff 0 angle 0.5 centre 20,8"});
  EXPECT_EQ(font->draws.size(), 1u);

  spot.set_color(Lark::Color(255, 0, 0));
  spot.set_text(L"abc");
  Draw(spot);
  // Two changes before one draw cost a single rebuild, with both in it.
  EXPECT_EQ(font->draws, (Lines{"ab@10,12 000000", "abc@10,12 ff0000"}));
}

TEST_F(SpotDrawing, TextSpotsWithoutTextDrawNothing) {
  StringSpot string;
  OrientedString oriented;
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (BasicSpot* spot : {static_cast<BasicSpot*>(&string), static_cast<BasicSpot*>(&oriented)}) {
    spot->set_dimensions({100, 20});
    EXPECT_TRUE(Draw(*spot).empty());
  }
  string.set_font(font);
  oriented.set_font(font);
  EXPECT_EQ(string.text_dimensions(), (Dimensions2<int>{0, 0}));
  // Without text the oriented string still counts its two margins of 10, while the string spot
  // reports nothing at all.
  EXPECT_EQ(oriented.text_dimensions(), (Dimensions2<int>{20, 16}));
  EXPECT_TRUE(Draw(string).empty());
  EXPECT_TRUE(Draw(oriented).empty());
  EXPECT_TRUE(font->draws.empty());
}

TEST_F(SpotDrawing, OrientedStringTurnsItsVisiblePartAndRebuildsOnEveryColour) {
  OrientedString spot;
  spot.set_font(font);
  spot.set_text(L"abcdef");
  spot.set_position({30, 40});
  spot.set_dimensions({50, 20});
  // The picture is 6 * 10 + 20, or 80 wide, and is cut to the spot's 50 before turning, so the
  // centre is 25 and not 40. The rotating blit is used even at angle 0.
  EXPECT_EQ(Draw(spot), Lines{"BltRotated  30,40 (0,0,50,16) clip(0,0,800,600) ffffffff 0 angle 0 centre 25,8"});
  // Setting the same colour still forces a rebuild, unlike in StringSpot.
  spot.set_color(spot.color());
  Draw(spot);
  EXPECT_EQ(font->draws.size(), 2u);

  // Here the angle is part of what triggers a rebuild, but two calls before one draw add only one.
  spot.set_angle(1);
  spot.set_angle(1);
  Draw(spot);
  EXPECT_EQ(font->draws.size(), 3u);
}

TEST_F(SpotDrawing, ImageSpotScalesAboutTheImagesCentre) {
  Lark::RecordingImage picture(100, 60);
  picture.mFilePath = "pic";
  ImageSpot spot;
  // The picture lives on the stack, so the deleter does nothing; it is declared before the spot
  // and outlives it.
  spot.set_image(boost::shared_ptr<Lark::Image>(&picture, [](Lark::Image*) {}));
  spot.set_position({10, 20});
  spot.set_dimensions({40, 30});
  spot.set_scale(0.5f);
  // The unscaled picture has its centre at 10 + 50, 20 + 30. Half size is 50 x 30, so its corner
  // is 60 - 25, 50 - 15. The spot's own 40 x 30 does not cut it.
  EXPECT_EQ(Draw(spot), Lines{"StretchBlt pic (35,35,50,30) (0,0,100,60) clip(0,0,800,600) ffffffff 0"});

  // Unscaled, the picture is cut to the spot; centred, it is placed in it.
  spot.set_scale(1);
  EXPECT_EQ(Draw(spot), Lines{"Blt pic 10,20 (0,0,40,30) ffffffff 0"});
  spot.set_mirror(true);
  EXPECT_EQ(Draw(spot), Lines{"BltMirror pic 10,20 (0,0,40,30) ffffffff 0"});
  spot.set_mirror(false);
  spot.set_dimensions({120, 80});
  spot.set_centered(true);
  // The 100 x 60 picture leaves 20 free each way in 120 x 80, so it moves in by 10.
  EXPECT_EQ(Draw(spot), Lines{"Blt pic 20,30 (0,0,100,60) ffffffff 0"});

  spot.set_image(nullptr);
  EXPECT_TRUE(Draw(spot).empty());
}

TEST_F(SpotDrawing, ImageSpotTintsOnlyWithAColourOtherThanWhite) {
  Lark::RecordingImage picture(10, 10);
  picture.mFilePath = "pic";
  ImageSpot spot;
  spot.set_image(boost::shared_ptr<Lark::Image>(&picture, [](Lark::Image*) {}));
  spot.set_dimensions({10, 10});
  g.SetColor(Lark::Color(0, 0, 255));

  spot.set_color(Lark::Color(255, 255, 255, 128));
  EXPECT_EQ(Draw(spot), Lines{"Blt pic 0,0 (0,0,10,10) 80ffffff 0"});
  // The tint lasts for the spot's draw only: the caller's colour and colorizing flag are back
  // afterwards.
  EXPECT_EQ(g.GetColor(), Lark::Color(0, 0, 255));
  EXPECT_FALSE(g.GetColorizeImages());

  // Opaque white leaves the Graphics' own colouring in force.
  g.SetColorizeImages(true);
  spot.set_color(Lark::Color::White);
  EXPECT_EQ(Draw(spot), Lines{"Blt pic 0,0 (0,0,10,10) ff0000ff 0"});
}

TEST(ImageSpot, SourceRectIsTheWholeImageUnlessSet) {
  ImageSpot spot;
  // With no image there is no size to fall back on, so the rectangle is empty.
  EXPECT_EQ(spot.source_rect(), Lark::Rect());
  spot.set_image(boost::make_shared<Lark::RecordingImage>(100, 60));
  EXPECT_EQ(spot.image_dimensions(), (Dimensions2<int>{100, 60}));
  EXPECT_EQ(spot.source_rect(), Lark::Rect(0, 0, 100, 60));
  spot.set_source_rect(1, 2, 3, 4);
  EXPECT_EQ(spot.source_rect(), Lark::Rect(1, 2, 3, 4));
  spot.clear_source_rect();
  EXPECT_EQ(spot.source_rect(), Lark::Rect(0, 0, 100, 60));
}

}  // namespace
}  // namespace nurax::lark
