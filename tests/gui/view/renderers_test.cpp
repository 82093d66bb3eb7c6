/*
 * Builds single renderers over a small skin, steps and draws them by hand, and checks where they
 * stand, how long they live and what they report. The fixture gives one 20 x 10 picture to both
 * the medal and its stars, so the expected corners follow from half that size. Drawing goes to a
 * 200 x 200 memory image whose pixels are read back, while text goes to a fake font that records
 * its draws. Medals in flight report to a recording row, which shows how often they arrived.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/image_renderer.h"
#include "gui/view/medal_renderers.h"
#include "gui/view/medal_row_seam.h"
#include "gui/view/movable_animation_spot.h"
#include "gui/view/spot_renderer.h"
#include "lark/gui/control.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::ob::gui {
namespace {

using math::Point2;

constexpr std::uint32_t red = 0xFFFF0000u;  // the picture
const logic::MedalId chain_gold{3, 2};

// Keeps the arrivals and ignores the other calls of the port, so a test sees which medals a flight
// reported and how often.
class RecordingRow : public MedalRowPort {
 public:
  void reset() override {}
  void add_medal(const logic::MedalId&) override {}
  void on_medal_arrived(const logic::MedalId& medal) override { arrived.push_back(medal); }
  void save(io::OStream&) const override {}
  void load(io::IStream&) override {}

  std::vector<logic::MedalId> arrived;
};

// A 20 x 10 medal picture (also the medal stars'), the fonts and the flight of
// the medals.
class RenderersTest : public lark::test::SkinnedTest {
 protected:
  // With speed 100, acceleration 0, a start scale of 2 and the place at (100, 100), the flights in
  // the tests can be worked out by hand.
  RenderersTest() {
    WritePng("data/medal.png", 20, 10, red);
    MakeSkin(
        "<menu><game><medals><font id='Medals'/></medals></game>"
        "<trophy-room><medals><num color='1,2,3'/>"
        "<appearance_in_game position='100,100' speed='100' acceleration='0' scale_start='2'"
        " dtime_effect='0.1'/></medals></trophy-room></menu>",
        "<ui/>",
        "<Resources id='Init'><Font id='Medals' path='!sys:Fake' size='12'/>"
        "<Font id='DebugFont' path='!sys:Fake' size='10'/>"
        "<Image id='menu/game/medals/chain2' path='data/medal.png'/>"
        "<Image id='effect_medal' path='data/medal.png'/></Resources>");
    target.Create(200, 200);
    target.Clear();
  }

  boost::shared_ptr<Lark::Image> medal_picture() { return medal_image(chain_gold); }

  Lark::MemoryImage target;
  RecordingRow row;
};

TEST_F(RenderersTest, ImageRendererDrawsItsImageAtItsCorner) {
  ImageRenderer renderer(nullptr, medal_picture(), 7, {3, 4});
  Lark::Graphics g(&target);
  // Pixels are indexed as row * 200 + column, so 4 * 200 + 3 is the corner (3, 4).
  renderer.draw(g);
  // Red within the blend's rounding at the corner, nothing left of it.
  EXPECT_GE((target.GetBits()[4 * 200 + 3] >> 16) & 0xFFu, 0xFEu);
  EXPECT_EQ(target.GetBits()[4 * 200 + 2], 0u);
  EXPECT_EQ(renderer.layer(), 7);
  EXPECT_FALSE(renderer.is_finished());
  EXPECT_TRUE(renderer.visible_while_paused());
}

// The count shows only above 1, right-aligned to the picture's right edge,
// just below it.
TEST_F(RenderersTest, StaticMedalCountsBelowItsRightEdge) {
  MedalStaticRenderer medal(nullptr, chain_gold, {50, 60});
  // The given point is the centre: 50 - 20 / 2 = 40 and 60 - 10 / 2 = 55.
  EXPECT_EQ(medal.position(), Point2<std::int32_t>(40, 55));
  EXPECT_EQ(medal.control().dimensions(), (math::Dimensions2<int>(20, 10)));
  EXPECT_EQ(medal.layer(), 6500);
  Lark::Graphics g(&target);
  medal.draw(g);
  EXPECT_TRUE(Font("Medals").draws.empty());
  // A new medal already counts as one, so two increments give the 3 drawn below.
  medal.increment();
  medal.increment();
  medal.draw(g);
  ASSERT_EQ(Font("Medals").draws.size(), 1u);
  const lark::test::FakeFont::Draw& draw = Font("Medals").draws[0];
  EXPECT_EQ(draw.text, L"3");
  EXPECT_EQ(draw.x, 40 + 20 - 10);
  EXPECT_EQ(draw.y, 55 + 10);
}

TEST_F(RenderersTest, FlyingMedalShrinksToItsPlaceAndArrivesOnce) {
  MedalDynamicRenderer medal(nullptr, row, chain_gold, {100, 200});
  EXPECT_EQ(medal.layer(), 6600);
  // The way is 100 long, from y 200 to y 100. After 0.5 s half of it is done and the scale is
  // halfway from 2 to 1; the next 0.6 s would make 110 in all.
  medal.update(0.5f);  // halfway at 100 per second
  EXPECT_FLOAT_EQ(medal.scale(), 1.5f);
  EXPECT_FALSE(medal.is_finished());
  EXPECT_TRUE(row.arrived.empty());
  medal.update(0.6f);  // passes the target
  EXPECT_TRUE(medal.is_finished());
  // An update after the end must not report the medal a second time.
  medal.update(0.1f);
  ASSERT_EQ(row.arrived.size(), 1u);
  EXPECT_EQ(row.arrived[0], chain_gold);
}

TEST_F(RenderersTest, FlyingMedalCloseToOrAtItsTargetArrivesOnTheFirstUpdate) {
  // One step of 100 / 60, about 1.67, is longer than the 0.5 left to go.
  MedalDynamicRenderer near(nullptr, row, chain_gold, {100, 100.5f});
  near.update(1.0f / 60);
  EXPECT_TRUE(near.is_finished());

  // No direction at all: it stays and arrives at its full size.
  MedalDynamicRenderer same(nullptr, row, chain_gold, {100, 100});
  same.update(1.0f / 60);
  EXPECT_TRUE(same.is_finished());
  EXPECT_EQ(same.scale(), 1.0f);
  EXPECT_EQ(same.position(), Point2<float>(100, 100));
  EXPECT_EQ(row.arrived.size(), 2u);
}

TEST_F(RenderersTest, SpotRendererLivesItsPlayTimeLessItsStartAndMoves) {
  // Starting 0.2 s into a play time of 0.5 s leaves 0.3 s. At 10 per second upwards the centre is
  // at 50 - 2.5 = 47.5 after 0.25 s.
  SpotRenderer once(nullptr, medal_picture(), {50, 50}, 0, {0, -10}, {0, 0}, 0.2f, 0.5f, false, 5000, false, 0);
  EXPECT_EQ(once.spot().rect().left, 40);  // the centre less half the picture
  EXPECT_EQ(once.spot().rect().top, 45);
  once.update(0.25f);
  EXPECT_FALSE(once.is_finished());
  EXPECT_FLOAT_EQ(once.centre().y, 47.5f);
  once.update(0.051f);  // 0.3 s in all, give or take the float sums
  EXPECT_TRUE(once.is_finished());
  EXPECT_FALSE(once.visible_while_paused());

  SpotRenderer looping(nullptr, medal_picture(), {50, 50}, 0, {0, 0}, {0, 0}, 0.0f, 0.5f, true, 5000, true, 0);
  looping.update(100.0f);
  EXPECT_FALSE(looping.is_finished());
  looping.move_centre({1, 2});
  EXPECT_EQ(looping.centre(), Point2<float>(51, 52));
}

TEST_F(RenderersTest, MovableSpotMovesOnlyWithAVelocityOrAcceleration) {
  MovableAnimationSpot spot(medal_picture(), {50, 50}, 1.0f, true, false, true);
  EXPECT_EQ(spot.position_f(), Point2<float>(40, 45));
  spot.update(0.5f);
  EXPECT_EQ(spot.position_f(), Point2<float>(40, 45));
  spot.set_velocity({10, 0});
  spot.set_acceleration({0, 4});
  // The acceleration changes the velocity before the step moves the spot: the speed in y becomes 4
  // and all of it counts, 45 + 4 = 49.
  spot.update(1.0f);
  EXPECT_FLOAT_EQ(spot.position_f().x, 50.0f);
  EXPECT_FLOAT_EQ(spot.position_f().y, 49.0f);
  spot.set_centre({0, 0});
  EXPECT_EQ(spot.position_f(), Point2<float>(-10, -5));
}

}  // namespace
}  // namespace nurax::ob::gui
