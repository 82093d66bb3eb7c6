/*
 * Checks the drawing state of Graphics: its defaults, the clip, the stack of saved states, copies,
 * and the begin and end of drawing. The state lives in the Graphics, while the image points back
 * to the Graphics that took it last and logs begin_draw and end_draw, which Take returns and
 * clears. Fonts are shared, so their use counts show how many holders are left.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "framework/graphics/empty_image.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"

namespace Lark {
namespace {

using Lines = std::vector<std::string>;

TEST(GraphicsState, WithoutAnImageDrawsIntoTheEmptyImage) {
  Graphics g;
  // The empty image is one shared instance; being 0 x 0, it leaves nothing inside the clip.
  EXPECT_EQ(g.mDestImage, &EmptyImage::Instance());
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 0, 0));
  EXPECT_EQ(EmptyImage::Instance().GetWidth(), 0);
  EXPECT_EQ(EmptyImage::Instance().get_graphics(), &g);
}

TEST(GraphicsState, DefaultsFollowTheDestination) {
  RecordingImage image(100, 50);
  Graphics g(&image);
  EXPECT_EQ(image.Take(), Lines{"begin_draw"});
  EXPECT_EQ(image.get_graphics(), &g);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 50));
  EXPECT_EQ(g.get_viewport(), (std::array<float, 4>{0, 0, 100, 50}));
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_TRUE(g.mWriteColoredString);
  EXPECT_TRUE(g.mLinearBlend);
  EXPECT_TRUE(g.get_cull_none());
  EXPECT_EQ(g.get_color_op(), 4);
  EXPECT_EQ(g.get_alpha_op(), 4);
  EXPECT_EQ(g.get_src_blend(), 5);
  EXPECT_EQ(g.get_dest_blend(), 6);
  EXPECT_FALSE(g.is_alpha_test_enabled());
  EXPECT_FALSE(g.GetFont());
}

TEST(GraphicsState, ClipRectIsTranslatedAndTruncatedTowardZero) {
  RecordingImage image(100, 100);
  struct Case {
    float tx, ty;
    Rect clip, expected;
  };
  for (const Case& c : {
           Case{3, 4, Rect(0, 0, 10, 10), Rect(3, 4, 10, 10)},
           Case{0.5f, 0, Rect(-1, 0, 10, 10), Rect(0, 0, 10, 10)},  // t(-0.5) is 0
           Case{-0.5f, 0, Rect(1, 0, 10, 10), Rect(0, 0, 10, 10)}, Case{0, 0, Rect(-5, -5, 10, 10), Rect(0, 0, 5, 5)},
           Case{0, 0, Rect(200, 0, 10, 10), Rect(0, 0, 0, 0)},  // disjoint
       }) {
    // A new Graphics for each case keeps the translations from adding up.
    Graphics g(&image);
    g.TranslateF(c.tx, c.ty);
    // The translation is added before truncation: -1 + 0.5 is -0.5 and gives 0, as does 1 - 0.5.
    // The result is then cut to the image, so -5 with a width of 10 leaves columns 0 to 4.
    g.ClipRect(c.clip.mX, c.clip.mY, c.clip.mWidth, c.clip.mHeight);
    EXPECT_EQ(g.mClipRect, c.expected) << c.tx << " " << c.clip.mX;
    // Clearing gives the whole image back, whatever the translation.
    g.ClearClipRect();
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
  }
}

TEST(GraphicsState, PopRestoresTheWholeStateAndTheFontCount) {
  RecordingImage image(100, 100);
  Graphics g(&image);
  const auto first = boost::make_shared<RecordingFont>();
  const auto second = boost::make_shared<RecordingFont>();
  g.SetFont(first);
  nurax::math::Matrix4 world;
  world.m[3][0] = 7;

  g.PushState();
  EXPECT_EQ(first.use_count(), 3);  // ours, g's and the saved state's
  g.SetColor(Color(255, 0, 0));
  // g lets go of first here, and the saved state keeps it besides the test's own pointer.
  g.SetFont(second);
  g.Translate(5, 6);
  g.ClipRect(0, 0, 10, 10);
  g.set_world_matrix(world);
  g.set_fog_enabled(true);
  g.set_wrap_u1(true);
  EXPECT_EQ(second.use_count(), 2);
  EXPECT_EQ(g.get_world_matrix(), world);

  g.PopState();
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
  EXPECT_EQ(g.GetFont(), first);
  // The saved state's hold has passed back to g, so two holders remain, and second is left with
  // the test's pointer.
  EXPECT_EQ(first.use_count(), 2);
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_EQ(g.mTransX, 0);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
  EXPECT_EQ(g.get_world_matrix(), nurax::math::Matrix4::identity());
  EXPECT_FALSE(g.is_fog_enabled());
  EXPECT_FALSE(g.get_wrap_u1());

  g.PopState();  // empty: nothing happens
  EXPECT_EQ(g.GetFont(), first);
}

TEST(GraphicsState, CopyKeepsTheStateWithAnEmptyStackAndNeverDraws) {
  RecordingImage image(100, 100);
  const auto font = boost::make_shared<RecordingFont>();
  Graphics g(&image);
  g.SetFont(font);
  g.SetColor(Color(1, 2, 3));
  g.ClipRect(5, 5, 20, 20);
  g.PushState();
  // Clears begin_draw so that an entry made by the copy would stand out.
  image.Take();
  {
    const std::unique_ptr<Graphics> copy = g.Create();
    ASSERT_TRUE(copy);
    EXPECT_EQ(image.get_graphics(), copy.get());
    EXPECT_EQ(copy->mClipRect, Rect(5, 5, 20, 20));
    EXPECT_EQ(copy->GetColor(), Color(1, 2, 3));
    // The test, g, g's saved state and the copy make 4; a copied stack would make it 5.
    EXPECT_EQ(font.use_count(), 4);
    copy->SetColor(Color(9, 9, 9));
    copy->PopState();  // its stack is empty
    EXPECT_EQ(copy->GetColor(), Color(9, 9, 9));
  }
  EXPECT_EQ(image.Take(), Lines{});          // neither began nor ended drawing
  EXPECT_EQ(image.get_graphics(), nullptr);  // no pointer to the destroyed copy
  EXPECT_EQ(font.use_count(), 3);
}

TEST(GraphicsState, EndDrawRunsOnce) {
  RecordingImage image(10, 10);
  {
    Graphics g(&image);
    g.begin_draw();  // already begun
    EXPECT_EQ(image.Take(), Lines{"begin_draw"});
  }
  // Leaving the scope ended the drawing. In the next block the explicit end_draw has done so
  // already, and the destructor adds nothing.
  EXPECT_EQ(image.Take(), Lines{"end_draw"});
  {
    Graphics g(&image);
    g.end_draw();
    g.end_draw();
    EXPECT_EQ(image.Take(), (Lines{"begin_draw", "end_draw"}));
  }
  EXPECT_EQ(image.Take(), Lines{});
}

}  // namespace
}  // namespace Lark
