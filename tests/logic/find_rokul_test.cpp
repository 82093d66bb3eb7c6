// Finding and removing the pieces of an area, and the colour pickers.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/colour_pickers.h"
#include "logic/ball/find_rokul.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/sequence.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// The lengths keep the order of the query's runs. Neighbouring pieces that were found form one
// run, so {1, 2} is three pieces with a gap after the first.
std::vector<std::int32_t> run_lengths(const FindRokul& query) {
  std::vector<std::int32_t> lengths;
  for (const FindRokul::Run& run : query.runs()) lengths.push_back(run.count);
  return lengths;
}

TEST(FindRokul, CircleEdgesAreInsideAndRectangleRightAndBottomEdgesOutside) {
  using Make = std::function<std::unique_ptr<FindRokul>(Game&)>;
  const struct {
    const char* what;
    // A function and not a finished query, because a query needs the game, which is built anew for
    // each case.
    Make make;
    std::vector<std::int32_t> runs;
  } cases[] = {
      {"circle reaching both neighbours",
       [](Game& g) {
         // The outer centres lie at 100 and 150, exactly 25 from the middle, and count as inside.
         // With 24.9 below, the middle piece alone is left.
         return std::make_unique<FindRokulInCircle_WithOutEntryWay>(g, math::Point2<float>{125, 200}, 25.0f);
       },
       {3}},
      {"circle just short of them",
       [](Game& g) {
         return std::make_unique<FindRokulInCircle_WithOutEntryWay>(g, math::Point2<float>{125, 200}, 24.9f);
       },
       {1}},
      {"rectangle from the first to the last centre",
       [](Game& g) {
         // The left edge at 100 and the top edge at 200 belong to the rectangle, the right edge at
         // 150 does not, so the pieces at 100 and 125 are found.
         return std::make_unique<FindRokulInRect_WithOutEntryWay>(g, FieldRect{100, 200, 150, 201});
       },
       {2}},
      {"rectangle ending at the centres' height",
       [](Game& g) {
         // The centres lie at y = 200, right on the bottom edge, and so all three are outside.
         return std::make_unique<FindRokulInRect_WithOutEntryWay>(g, FieldRect{0, 100, 800, 200});
       },
       {}},
      {"green in the field",
       [](Game& g) {
         // The wild piece next to the green one does not count as green, or the run would have two
         // pieces.
         return std::make_unique<FindRokulWithColorInRect_WithOutEntryWay>(g, FieldRect{0, 0, 800, 600}, color_green);
       },
       {1}},
      {"the wild piece is not red",
       [](Game& g) {
         return std::make_unique<FindRokulWithColorInRect_WithOutEntryWay>(g, FieldRect{0, 0, 800, 600}, color_red);
       },
       {1}},
  };
  for (const auto& c : cases) {
    GameFixture f;
    f.start_empty();
    // The way starts at x = -200, so a front at 350 along it is x = 150, and the others follow 25
    // apart behind it. Colours are listed from the rear to the front.
    f.place_chain({color_red, color_green, color_wild}, 350);  // x = 100, 125, 150 on y = 200
    const std::unique_ptr<FindRokul> query = c.make(f.game());
    query->run();
    EXPECT_EQ(run_lengths(*query), c.runs) << c.what;
    EXPECT_TRUE(query->shots().empty());
  }
}

TEST(FindRokul, RunsOfOneChainAreRemovedAndScoredOneByOne) {
  GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({color_red, color_blue, color_red, color_red, color_blue, color_red}, 400);
  f.clear_actions();
  FindRokulWithColorInRect_WithOutEntryWay query(f.game(), FieldRect{0, 0, 800, 600}, color_red);
  query.run();
  // The blue pieces cut the reds into three runs.
  EXPECT_EQ(run_lengths(query), (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_TRUE(query.any_on_game_way());
  query.remove_found();
  // Removing also empties the query, so a second call would have no runs left to remove.
  EXPECT_TRUE(query.runs().empty());
  const auto points = f.payloads<GameActionPoints>(GameAction::Points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0]->points, 100);
  EXPECT_EQ(points[1]->points, 200);
  EXPECT_EQ(f.count(GameAction::ConsumingRokul), 3u);
  // The runs pay 100 + 200 + 100.
  EXPECT_EQ(f.game().score(), 400);
  // The rear blue piece stays in the chain; the other one split off.
  EXPECT_EQ(test::colours_of(chain), std::vector<std::int32_t>{color_blue});
}

TEST(FindRokul, ShotsInTheAreaAreRemovedWithoutPointsAndTheLiftWayIsNeverSearched) {
  GameFixture f;
  f.start_empty();
  const boost::shared_ptr<Way> lift = f.game().lift_way();
  ASSERT_TRUE(lift);
  // Three pieces on the lift way, from (400, 725) upwards.
  const auto lifted = boost::make_shared<Sequence>(&f.game(), lift, SpeedTriple{});
  lifted->spawn(
      3, 1, test::place_on(*lift, 50), 1, [] { return color_red; }, false);
  f.game().insert_chain(lifted);
  // The shot hangs still 20 from the centre of the circle used below. The lifted pieces, at
  // heights 725, 700 and 675, lie within its radius of 50 as well, so it is their way and not
  // their distance that keeps them out.
  BallFree& shot = f.launch(color_green, {420, 700}, 0.0f);
  f.clear_actions();

  FindRokulInCircle_WithOutEntryWay query(f.game(), {400, 700}, 50.0f);
  query.run();
  EXPECT_TRUE(query.runs().empty());
  EXPECT_FALSE(query.any_on_game_way());
  ASSERT_EQ(query.shots().size(), 1u);
  // Keeps the ball alive past the removal, so that the payload can be compared with the very same
  // ball.
  const boost::shared_ptr<Ball> carried = shot.ball();
  query.remove_found();
  EXPECT_TRUE(f.game().is_shot_removed(shot));
  EXPECT_EQ(lifted->size(), 3u);
  EXPECT_EQ(f.count(GameAction::Points), 0u);
  const auto consumed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul);
  ASSERT_EQ(consumed.size(), 1u);
  EXPECT_EQ(consumed[0]->balls, std::vector<boost::shared_ptr<Ball>>{carried});
}

TEST(ColourPickers, FieldColoursAreDistinctAscendingAndFallBackToTheSubLevelList) {
  GameFixture f;
  f.start_empty();
  EXPECT_TRUE(colours_in_rect(f.game(), field_with_margin(f.game())).empty());
  // With one colour in the list the random pick has a single possible result, so the fallback can
  // be checked exactly.
  set_sub_level_colors({color_purple});
  EXPECT_EQ(random_field_colour(f.game()), color_purple);

  f.place_chain({color_wild, color_blue, color_red, color_blue}, 300);
  // The wild piece adds no colour of its own and the two blue ones count once.
  EXPECT_EQ(colours_in_rect(f.game(), field_with_margin(f.game())), (std::vector<std::int32_t>{color_red, color_blue}));
  // Only pieces inside the rectangle count (the red one is at x = 75).
  EXPECT_EQ(colours_in_rect(f.game(), FieldRect{80, 0, 800, 600}), std::vector<std::int32_t>{color_blue});
  // Two colours are on the field, so either is a right answer.
  const std::int32_t picked = random_field_colour(f.game());
  EXPECT_TRUE(picked == color_red || picked == color_blue);
  EXPECT_EQ(pick_colour({color_yellow}), color_yellow);
}

}  // namespace
}  // namespace nurax::ob::logic
