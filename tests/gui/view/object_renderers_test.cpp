/*
 * Tests how logic objects become renderers on a desktop and how those renderers then animate, move
 * and draw. In the fixture's tests, make hands an object to the factory and returns what was
 * appended to the desktop's list, while picture and shadow are read back from properties attached
 * to the object itself. Other cases build a renderer directly with a null first argument, step it
 * with update and read its state or its pixels in a memory image. Time is whatever dt or clock
 * value a test passes in, so expected angles, offsets and cels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/sub_level_sprites.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/session_controller.h"
#include "gui/view/creature_renderers.h"
#include "gui/view/game_action_seam.h"
#include "gui/view/game_desktop.h"
#include "gui/view/obj_renderers.h"
#include "gui/view/object_properties.h"
#include "gui/view/object_renderer_factory.h"
#include "gui/view/object_star_effects.h"
#include "gui/view/platform_renderer.h"
#include "gui/view/playfield_skin_fixture.h"
#include "gui/view/portal_renderers.h"
#include "gui/view/portal_seam.h"
#include "gui/view/session_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/chain/ostrel_region.h"
#include "logic/game/game.h"
#include "logic/launcher/door.h"
#include "logic/launcher/lift.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::gui {
namespace {

using math::Point2;

// A desktop over the playfield's pictures.
class ObjectRenderersTest : public test::PlayfieldSkinTest {
 protected:
  // The session goes into the controller before the desktop is built over that controller, which
  // is why the desktop is a pointer filled in the body and not in the initializer list.
  ObjectRenderersTest() : session({1}), controller(nullptr, &session.profiles) {
    controller.set_session(session.session.get());
    desktop = std::make_unique<GameDesktop>(&root, nullptr, &controller);
  }
  // Drops the desktop while the root, controller and session it was given are still alive. As the
  // last member it would go first anyway; the explicit reset keeps that true if a member is added
  // below it.
  ~ObjectRenderersTest() override { desktop.reset(); }

  // Runs the factory for a new object and returns what it appended.
  std::vector<std::shared_ptr<BasicRenderer>> make(const boost::shared_ptr<logic::Obj>& object) {
    // The factory returns nothing, so its result is found by size: with 4 renderers before and 7
    // after, the entries from index 4 on are the new ones. This holds as long as the factory
    // appends and leaves the earlier entries in place.
    const std::size_t before = desktop->renderers().size();
    make_object_renderer(*desktop, object);
    const RenderList& list = desktop->renderers();
    return {list.begin() + static_cast<std::ptrdiff_t>(before), list.end()};
  }

  // Must stay above controller, whose initializer takes the address of session.profiles.
  test::SessionFixture session;
  SessionControllerBase controller;
  lark::Control root;
  std::unique_ptr<GameDesktop> desktop;
};

// A null renderer gives false. A class derived from T passes too, so a test that wants the plain
// base type must also rule the derived one out.
template <class T>
bool is(const std::shared_ptr<BasicRenderer>& renderer) {
  return dynamic_cast<T*>(renderer.get()) != nullptr;
}

// The last constructor argument is the colour: 1 is red, 9 is the wild ball and 0 gets no
// renderer. The argument after the position is the layer, which the renderer takes over.
TEST_F(ObjectRenderersTest, BallsGetTheirPictureShadowAndRendererByKindAndColour) {
  const auto red = boost::make_shared<logic::Ball>(Point2<float>{50, 60}, 10, nullptr, 0, 1);
  auto made = make(red);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(is<ObjRenderer>(made[0]));
  // The check above would also accept a subclass, so this one makes sure that a plain ball doesn't
  // glow.
  EXPECT_FALSE(is<GlowingObjRenderer>(made[0]));
  EXPECT_EQ(dynamic_cast<ObjRenderer&>(*made[0]).rotation_speed(), 0.0f);
  EXPECT_EQ(made[0]->layer(), 10);
  ASSERT_TRUE(image_property(*red));
  EXPECT_EQ(image_property(*red)->image(), "ball-red");
  EXPECT_TRUE(image_property(*red)->rotation_frames());
  ASSERT_TRUE(shadow_property(*red));
  EXPECT_EQ(shadow_property(*red)->image(), "ball_shadow");
  EXPECT_EQ(shadow_property(*red)->offset(), (Point2<float>{-12, -4}));
  EXPECT_EQ(shadow_property(*red)->speed(), 0.0f);

  // Layer 3000 is what makes the renderer report in_launcher below, and this ball gets no shadow
  // property.
  const auto lightning = boost::make_shared<logic::BallLightning>(3000);
  ASSERT_TRUE(logic::make_intensive(*lightning));
  made = make(lightning);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(is<GlowingObjRenderer>(made[0]));
  // 6.2831855 is two pi, one full turn per second, whereas the coloured ball above has speed 0 and
  // takes its rotation from elsewhere.
  EXPECT_FLOAT_EQ(dynamic_cast<GlowingObjRenderer&>(*made[0]).rotation_speed(), 6.2831855f);
  EXPECT_EQ(image_property(*lightning)->image(), "ball-lightning_intensive");
  EXPECT_FALSE(shadow_property(*lightning));
  EXPECT_TRUE(dynamic_cast<GlowingObjRenderer&>(*made[0]).in_launcher());

  const auto wild = boost::make_shared<logic::Ball>(Point2<float>{}, 10, nullptr, 0, 9);
  made = make(wild);
  ASSERT_EQ(made.size(), 1u);
  // A wild ball is drawn by an animated renderer with overlays, so it has no image property, yet
  // it still gets a shadow like the red one.
  ASSERT_TRUE(is<AnimatedObjRenderer>(made[0]));
  EXPECT_NE(dynamic_cast<AnimatedObjRenderer&>(*made[0]).second_overlay(), nullptr);
  EXPECT_FALSE(image_property(*wild));
  EXPECT_TRUE(shadow_property(*wild));

  EXPECT_TRUE(make(boost::make_shared<logic::Ball>(Point2<float>{}, 10, nullptr, 0, 0)).empty());
}

// Indexes count whole characters from 0, so U in BONUS is 3. With a repeated letter the first
// place wins, as with É at 0 rather than 2, and an absent letter or an empty word gives nullopt
// instead of a number.
TEST(LetterIndexTest, ALetterIsFoundByItsFirstPlaceInTheWord) {
  const struct {
    const wchar_t* word;
    wchar_t letter;
    std::optional<std::size_t> index;
  } cases[] = {
      {L"BONUS", L'U', 3},
      {L"BONUS", L'Z', std::nullopt},
      {L"ÉTÉ", L'T', 1},
      {L"ÉTÉ", L'É', 0},
      {L"БОНУС", L'С', 4},
      // The lead byte the Cyrillic letters share is no letter of the word.
      {L"БОНУС", L'\xD0', std::nullopt},
      {L"", L'A', std::nullopt},
  };
  // Casting to int makes a failure print the letter's code as a plain number.
  for (const auto& c : cases) EXPECT_EQ(letter_index(c.word, c.letter), c.index) << static_cast<int>(c.letter);
}

TEST_F(ObjectRenderersTest, BonusesGetATailTheirPictureAndSlidingShadowAndCoinsAShining) {
  // The bonuses are built on the manager of the desktop's own game, which outlives them here
  // because the desktop is a fixture member.
  logic::BonusManager& bonuses = desktop->game().bonus_manager();
  const auto coin = boost::make_shared<logic::BonusCoin>(bonuses, Point2<float>{100, 100});
  auto made = make(coin);
  ASSERT_EQ(made.size(), 3u);
  // The order matters as well as the number: tail first, then the picture, then the coin's extra
  // shining.
  EXPECT_TRUE(is<EffectRendererTail>(made[0]));
  EXPECT_TRUE(is<ObjRenderer>(made[1]));
  EXPECT_TRUE(is<EffectRendererShining>(made[2]));
  EXPECT_EQ(image_property(*coin)->image(), "coin");
  const auto shadow = shadow_property(*coin);
  EXPECT_EQ(shadow->image(), "coin_shadow");
  // The shadow slides from (1, 1) to (10, 10), a way of about 12.7, so at speed 10 it needs about
  // 1.27 seconds.
  EXPECT_EQ(shadow->offset(), (Point2<float>{1, 1}));
  EXPECT_EQ(shadow->target(), (Point2<float>{10, 10}));
  EXPECT_EQ(shadow->speed(), 10.0f);

  // "BONUS": O is the second letter.
  const auto letter = boost::make_shared<logic::BonusLetter>(bonuses, Point2<float>{}, 'O');
  made = make(letter);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(image_property(*letter)->image(), "letter_1");
  EXPECT_EQ(shadow_property(*letter)->image(), "letter_1_shadow");

  // A letter outside the word keeps only its tail: no picture to look up.
  const auto stray = boost::make_shared<logic::BonusLetter>(bonuses, Point2<float>{}, 'Z');
  made = make(stray);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(is<EffectRendererTail>(made[0]));
  EXPECT_FALSE(image_property(*stray));

  const auto jewel = boost::make_shared<logic::BonusJewel>(bonuses, Point2<float>{}, 2);
  made = make(jewel);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(image_property(*jewel)->image(), "jewel2");
  EXPECT_EQ(shadow_property(*jewel)->image(), "jewel2_shadow");
  // The picture is the second entry, after the tail, and for a jewel it carries an overlay on top.
  EXPECT_NE(dynamic_cast<ObjRenderer&>(*made[1]).overlay(), nullptr);
}

// The lightning count and the shadow offset come from the skin's nodes, num_lightnings='2' and
// '-66,-16', so a change there has to be made here too.
TEST_F(ObjectRenderersTest, SceneryObjectsGetTheirRenderersAndUnknownClassesNone) {
  const auto platform = boost::make_shared<logic::Platform>();
  auto made = make(platform);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_TRUE(is<PlatformRenderer>(made[0]));
  const auto& launcher = dynamic_cast<PlatformRenderer&>(*made[0]);
  EXPECT_NE(launcher.picture(), nullptr);
  EXPECT_NE(launcher.shadow(), nullptr);
  EXPECT_EQ(launcher.lightning_count(), 2u);
  EXPECT_EQ(launcher.layer(), 2000);
  EXPECT_EQ(shadow_property(*platform)->offset(), (Point2<float>{-66, -16}));

  // Using at(0) turns an empty result into an exception that fails the test, where an index of 0
  // would read past the end.
  EXPECT_TRUE(is<OstrelRegionRenderer>(make(boost::make_shared<logic::OstrelRegion>()).at(0)));
  EXPECT_TRUE(is<DoorRenderer>(make(boost::make_shared<logic::Door>()).at(0)));
  EXPECT_TRUE(is<LiftRenderer>(make(boost::make_shared<logic::Lift>()).at(0)));
  EXPECT_TRUE(make(boost::make_shared<logic::Obj>(Point2<float>{}, 0)).empty());
  // An empty pointer is accepted and adds nothing, just like the plain Obj above.
  EXPECT_TRUE(make({}).empty());
}

// The ball goes in first and the coin's three renderers after it, so a new renderer at the end can
// be told from one put in the old place. The total stays 4, because the old renderer leaves as the
// new one comes.
TEST_F(ObjectRenderersTest, AChangedObjectGetsANewRendererAtTheEndOfTheList) {
  const auto ball = boost::make_shared<logic::Ball>(Point2<float>{}, 10, nullptr, 0, 1);
  // Holding the old renderer keeps its address from being reused, so the count below can't match a
  // new renderer by chance.
  const auto old = make(ball).at(0);
  make(boost::make_shared<logic::BonusCoin>(desktop->game().bonus_manager(), Point2<float>{}));
  ASSERT_EQ(desktop->renderers().size(), 4u);
  renew_object_renderers(*desktop, ball.get());
  const RenderList& list = desktop->renderers();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(std::count(list.begin(), list.end(), old), 0);
  EXPECT_TRUE(is<ObjRenderer>(list.back()));
  EXPECT_EQ(list.back()->object().lock(), ball);

  // An object no renderer shows gets none.
  const auto unseen = boost::make_shared<logic::Ball>(Point2<float>{}, 10, nullptr, 0, 2);
  renew_object_renderers(*desktop, unseen.get());
  EXPECT_EQ(desktop->renderers().size(), 4u);
}

// With 16 cels a turn, angle 1 gives 1 / 6.283 * 16 = 2.5, cel 2. Angle -1 is first folded to
// 5.283, which gives 13.45, cel 13. A door runs backwards: closed is the last cel, 9, and fully
// open is the first, 0.
TEST(ObjRendererMath, CelsFollowTheFoldedRotationAndDoorsTheirOpenness) {
  EXPECT_EQ(rotation_cel(1.0f, 16), 2);
  EXPECT_EQ(rotation_cel(-1.0f, 16), 13);
  EXPECT_EQ(rotation_cel(0.0f, 16), 0);
  EXPECT_EQ(door_cel(0.5f, 10), 5);
  EXPECT_EQ(door_cel(0.0f, 10), 9);
  EXPECT_EQ(door_cel(1.0f, 10), 0);
}

// The shadow has 5 to travel, from (0, 0) to (3, 4), at speed 100. The first 0.04 seconds cover 4
// of it and the next 0.01 the rest. The comparison is exact, so the slide has to end on the target
// itself and not merely near it.
TEST_F(ObjectRenderersTest, TheObjRendererTakesItsCelFromTheRotationAndSlidesItsShadow) {
  const auto ball = boost::make_shared<logic::Ball>(Point2<float>{}, 10, nullptr, 0, 1);
  attach_image(*ball, "ball-red", true);
  attach_shadow(
      *ball, boost::make_shared<ObjectPropertyShadow>("ball_shadow", Point2<float>{0, 0}, Point2<float>{3, 4}, 100.0f));
  ball->set_rotation(-1.0f);
  ObjRenderer renderer(nullptr, ball, false, 0.0f);
  renderer.update(0.04f);
  EXPECT_EQ(renderer.cel(), 13);
  EXPECT_NE(renderer.shadow_offset(), (Point2<float>{3, 4}));
  renderer.update(0.01f);
  EXPECT_EQ(renderer.shadow_offset(), (Point2<float>{3, 4}));

  // Without speed the shadow never moves.
  attach_shadow(
      *ball, boost::make_shared<ObjectPropertyShadow>("ball_shadow", Point2<float>{0, 0}, Point2<float>{3, 4}, 0.0f));
  // A new renderer begins at its property's own offset, not where the earlier one had moved its
  // shadow.
  ObjRenderer still(nullptr, ball, false, 0.0f);
  still.update(10.0f);
  EXPECT_EQ(still.shadow_offset(), (Point2<float>{0, 0}));

  // A renderer of its own speed turns the object; a paused game (dt 0) holds it.
  ObjRenderer turning(nullptr, ball, false, 6.2831855f);
  ball->set_rotation(0.0f);
  // A quarter second at two pi per second is a quarter turn, 1.5708. The renderer writes it back
  // into the object, so the ball's own rotation is what is read.
  turning.update(0.25f);
  EXPECT_NEAR(ball->rotation(), 1.5707964f, 1e-6f);
  turning.update(0.0f);
  EXPECT_NEAR(ball->rotation(), 1.5707964f, 1e-6f);
}

// Whether the pixel holds some red (the 8 x 8 single pictures are red).
bool red_at(Lark::MemoryImage& target, int x, int y) {
  return ((target.GetBits()[y * target.GetWidth() + x] >> 16) & 0xFFu) != 0u;
}

TEST_F(ObjectRenderersTest, PicturesAreCentredShadowsOffsetAndALauncherBallCastsNone) {
  const auto ball = boost::make_shared<logic::BallBomb>(10);
  ball->set_position({20, 20});
  attach_image(*ball, "lift", false);
  attach_shadow(*ball, boost::make_shared<ObjectPropertyShadow>("ball_shadow", Point2<float>{10, 0}));
  GlowingObjRenderer renderer(nullptr, ball, 0.0f, lark::skin()->image("ball_glowing_active"),
                              lark::skin()->image("ball_glowing_passive"), 0.5f, false);
  Lark::MemoryImage target;
  target.Create(60, 40);
  // Each call starts from a cleared image, so a probe sees either the picture or the shadow. The
  // Graphics ends with the lambda, before any pixel is read.
  const auto draw = [&](bool shadow) {
    target.Clear();
    Lark::Graphics g(&target);
    shadow ? renderer.draw_shadow(g) : renderer.draw(g);
  };
  // The picture covers 16..23 (its filtered edges may fade).
  draw(false);
  EXPECT_TRUE(red_at(target, 17, 17));
  EXPECT_TRUE(red_at(target, 22, 22));
  EXPECT_FALSE(red_at(target, 15, 16));
  EXPECT_FALSE(red_at(target, 24, 23));
  draw(true);
  EXPECT_TRUE(red_at(target, 27, 17));
  EXPECT_TRUE(red_at(target, 32, 22));
  EXPECT_FALSE(red_at(target, 20, 20));

  // The renderer picks the object's new layer up in update, and a dt of 0 is enough. The shadow is
  // then gone at the very pixel that was red above.
  ball->set_layer(3000);
  renderer.update(0.0f);
  EXPECT_EQ(renderer.layer(), 3000);
  draw(true);
  EXPECT_FALSE(red_at(target, 27, 17));
}

// A region at layer -1 still turns, a quarter turn in 0.25 seconds, and isn't finished. Its
// renderer therefore stays usable and takes layer 7 as soon as the region gets it.
TEST_F(ObjectRenderersTest, RegionsAtLayerMinusOneAreHiddenButAnimateAndIdleLiftsDrawNothing) {
  const auto region = boost::make_shared<logic::OstrelRegion>();
  OstrelRegionRenderer head(nullptr, region);
  EXPECT_EQ(head.offset(), 1.0f);
  region->set_layer(-1);
  head.update(0.25f);
  EXPECT_EQ(head.layer(), -1);
  EXPECT_FALSE(head.is_finished());
  EXPECT_NEAR(region->rotation(), 1.5707964f, 1e-6f);
  region->set_layer(7);
  head.update(0.0f);
  EXPECT_EQ(head.layer(), 7);

  const auto lift = boost::make_shared<logic::Lift>();
  lift->set_position({20, 20});
  LiftRenderer lift_renderer(nullptr, lift);
  EXPECT_FALSE(lift_renderer.shown());
  EXPECT_TRUE(lift_renderer.visible_while_paused());
  Lark::MemoryImage target;
  target.Create(40, 40);
  target.Clear();
  {
    Lark::Graphics g(&target);
    lift_renderer.draw(g);
  }
  // ASSERT stops at the first stray pixel; EXPECT could report up to 1600 of them.
  for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(target.GetBits()[i], 0u);

  const auto door = boost::make_shared<logic::Door>();
  DoorRenderer door_renderer(nullptr, door);
  door->reset();  // closed
  EXPECT_EQ(door_renderer.cel(), 9);
  EXPECT_TRUE(door_renderer.visible_while_paused());
}

// The result of show tells whether a new picture was looked up. It goes by kind and colour, not by
// address, so red_again counts as the same ball as red.
TEST_F(ObjectRenderersTest, TheLauncherPreviewIsLookedUpOnlyWhenKindOrColourChanges) {
  const logic::Ball red({}, 0, nullptr, 0, 1);
  const logic::Ball red_again({}, 0, nullptr, 0, 1);
  const logic::Ball blue({}, 0, nullptr, 0, 3);
  const logic::BallBomb bomb(0);
  PlatformPreview preview;
  EXPECT_TRUE(preview.show(&red));
  const auto first = preview.image();
  EXPECT_FALSE(preview.show(&red_again));
  EXPECT_EQ(preview.image(), first);
  EXPECT_TRUE(preview.show(&blue));
  EXPECT_TRUE(preview.show(&bomb));
  EXPECT_EQ(preview.kind(), 1);
  // Null empties the preview and sets the kind to -1. The bomb shown next is therefore looked up
  // afresh, although it was the last ball on display.
  EXPECT_FALSE(preview.show(nullptr));
  EXPECT_EQ(preview.image(), nullptr);
  EXPECT_EQ(preview.kind(), -1);
  EXPECT_TRUE(preview.show(&bomb));

  // Kind 0 goes by colour, where 9 is wild and 0 is white. So colour 0 has a preview picture here,
  // although the factory makes no renderer for such a ball.
  EXPECT_EQ(preview_image_name(2, 0), "platform_ball_lightning");
  EXPECT_EQ(preview_image_name(0, 9), "platform_ball_wild");
  EXPECT_EQ(preview_image_name(0, 0), "platform_ball_white");
}

// The arguments of due are whether lightnings are wanted, the current time, the number of idle
// ones and the shortest and longest gap. It returns the index of the idle lightning to start, or
// nothing.
TEST(LightningSchedule, StartsAtOnceThenWaitsARandomGapInItsRangeAndOnlyForAnIdleLightning) {
  LightningSchedule schedule;
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(schedule.due(false, 0.0f, 2, 0.5f, 1.5f));
  // Infinity means that nothing is planned. The first wanted call after it, at time 0, starts at
  // once instead of waiting for a gap.
  EXPECT_EQ(schedule.next_time(), inf);
  std::vector<float> starts;
  // These steps cover 30 seconds. With gaps of at most about 1.51 seconds at least 19 starts fit,
  // so the check for more than 10 doesn't depend on the random draws.
  for (int step = 0; step <= 3000; ++step) {
    const float now = static_cast<float>(step) * 0.01f;
    if (const auto k = schedule.due(true, now, 2, 0.5f, 1.5f)) {
      EXPECT_LT(*k, 2u);
      starts.push_back(now);
    }
  }
  ASSERT_GT(starts.size(), 10u);
  EXPECT_EQ(starts.front(), 0.0f);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], 0.5f - 1e-4f);
    // A due time can fall between two steps and is noticed at the next one, so a gap may be one
    // step of 0.01 longer than 1.5. The 1e-4 allows for float rounding.
    EXPECT_LE(starts[i] - starts[i - 1], 1.5f + 0.01f + 1e-4f);
  }
  // Due with every lightning busy: nothing starts and the due time stays.
  const float due = schedule.next_time();
  EXPECT_FALSE(schedule.due(true, due + 1.0f, 0, 0.5f, 1.5f));
  EXPECT_EQ(schedule.next_time(), due);
  EXPECT_FALSE(schedule.due(false, due + 1.0f, 2, 0.5f, 1.5f));
  EXPECT_EQ(schedule.next_time(), inf);
}

// Three portals with two ends each give six renderers, listed first end then second end, so index
// 4 is the first end of portal 2.
TEST_F(ObjectRenderersTest, ATeleportPlaysOnlyThatPortalsEndsOnceWithoutRestarting) {
  std::vector<std::shared_ptr<PortalRenderManager>> portals;
  for (int i = 0; i < 3; ++i) {
    core::PortalDescriptor ends;
    ends.first = {"anim_portal", {10.5f, 20.0f}, 100, 0.0f, 0.5f};
    ends.second = {"anim_portal", {50.0f, 60.0f}, 100, 0.0f, 0.5f};
    portals.push_back(make_portal_manager(desktop.get(), ends));
  }
  EXPECT_EQ(portals[0]->first()->layer(), 100);
  EXPECT_EQ(portals[0]->first()->spot().position_f(), (Point2<float>{10.5f, 20.0f}));
  desktop->set_portals(portals);
  EXPECT_EQ(desktop->renderers().size(), 6u);
  EXPECT_EQ(desktop->renderers()[4], portals[2]->first());

  desktop->on_teleportation(2);
  EXPECT_TRUE(portals[2]->first()->spot().is_playing());
  EXPECT_TRUE(portals[2]->second()->spot().is_playing());
  // All portals share the same picture and places, so just the number passed to on_teleportation
  // can tell them apart.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(portals[static_cast<std::size_t>(i)]->first()->spot().is_playing());
    EXPECT_FALSE(portals[static_cast<std::size_t>(i)]->second()->spot().is_playing());
  }

  PortalRenderer& end = *portals[2]->first();
  end.update(0.2f);
  const float time = end.spot().time();
  EXPECT_GT(time, 0.0f);
  // A teleport while the end is still playing leaves its time as it was. The comparison is exact,
  // so even a restart followed by a catch-up would show.
  desktop->on_teleportation(2);
  EXPECT_EQ(end.spot().time(), time);
  // A paused game hands its renderers no time.
  end.update(0.0f);
  EXPECT_EQ(end.spot().time(), time);

  // With the earlier 0.2 this makes 0.6 seconds, past the 0.5 in the descriptor, so the animation
  // stops. The next teleport plays it again from time 0.
  end.update(0.4f);
  EXPECT_FALSE(end.spot().is_playing());
  desktop->on_teleportation(2);
  EXPECT_TRUE(end.spot().is_playing());
  EXPECT_EQ(end.spot().time(), 0.0f);
}

}  // namespace
}  // namespace nurax::ob::gui
