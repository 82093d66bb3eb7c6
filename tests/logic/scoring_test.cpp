// Game::consume_pieces: points, multipliers, progress, timers and medals.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/game/medals.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"

namespace nurax::ob::logic {
namespace {

// Makes loose pieces that belong to no chain, 25 apart on y = 200 from x = 300 on, so that the
// position of a reported score can be predicted.
std::vector<boost::shared_ptr<Ball>> pieces_of(const std::vector<std::int32_t>& colours) {
  std::vector<boost::shared_ptr<Ball>> pieces;
  float x = 300.0f;
  for (const std::int32_t colour : colours) {
    pieces.push_back(boost::make_shared<Ball>(math::Point2<float>{x, 200}, -1, nullptr, ball_kind_plain, colour));
    x += 25.0f;
  }
  return pieces;
}

// Describes an ordinary direct hit with all scoring switched on. One run credit and no knock depth
// are the neutral values, which multiply nothing.
Consumption shot(std::int32_t run_credits = 1, std::int32_t knock_depth = 0) {
  Consumption how;
  how.add_progress = how.scored = how.award_points = how.direct_hit = true;
  how.run_credits = run_credits;
  how.knock_depth = knock_depth;
  return how;
}

TEST(Scoring, PointsFollowTheWayTheRunWasRemoved) {
  struct Case {
    const char* what;
    Consumption how;
    std::int32_t pieces;
    std::int32_t points;
    std::int32_t chain;     // 0: entry unset
    std::int32_t indirect;  // 0: entry unset
    bool high_speed;
  };
  // Leaves direct_hit off and the run credits at their default, which is how chains running into
  // each other differ from a shot.
  Consumption chains_met;
  chains_met.add_progress = chains_met.scored = chains_met.award_points = true;
  Consumption fast = shot();
  fast.fast = true;
  // A piece is worth 100, so three give 300. Two run credits turn four pieces into 4 * 100 * 2 =
  // 800, and a knock depth of 1 doubles 300 to 600 and is reported as 2. A fast chain adds 20 for
  // each piece, 300 + 3 * 20 = 360, and sets the high speed mark.
  const Case cases[] = {
      {"plain shot", shot(), 3, 300, 0, 0, false},
      {"run credits multiply", shot(2), 4, 800, 2, 0, false},
      {"knocked piece doubles", shot(1, 1), 3, 600, 0, 2, false},
      {"chains meeting count up the chain", chains_met, 3, 600, 2, 0, false},
      {"fast chain adds per piece", fast, 3, 360, 0, 0, true},
  };
  for (const Case& c : cases) {
    // A new game for each case keeps score, progress and chain count from running on into the
    // next.
    test::GameFixture f;
    f.game().consume_pieces(pieces_of(std::vector<std::int32_t>(static_cast<std::size_t>(c.pieces), color_blue)),
                            c.how);
    const auto points = f.payloads<GameActionPoints>(GameAction::Points);
    ASSERT_EQ(points.size(), 1u) << c.what;
    EXPECT_EQ(points[0]->points, c.points) << c.what;
    // An entry that is not set is read as 0, so an unset multiplier is told apart from one that is
    // set.
    EXPECT_EQ(points[0]->has_chain() ? points[0]->chain() : 0, c.chain) << c.what;
    EXPECT_EQ(points[0]->has_indirect() ? points[0]->indirect() : 0, c.indirect) << c.what;
    EXPECT_EQ(points[0]->high_speed(), c.high_speed) << c.what;
    // The points appear at the piece with index pieces / 2 in whole numbers: x = 325 for three
    // pieces and x = 350 for four.
    EXPECT_EQ(points[0]->position, (math::Point2<float>{300.0f + 25.0f * static_cast<float>(c.pieces / 2), 200}))
        << c.what;
    EXPECT_EQ(f.game().score(), c.points) << c.what;
    EXPECT_FLOAT_EQ(f.game().mission_progress(), static_cast<float>(c.pieces) * f.game().mission()->per_piece())
        << c.what;
    // The removal itself is reported last, after the points it earned.
    EXPECT_EQ(f.action_types().back(), GameAction::ConsumingRokul) << c.what;
  }
}

TEST(Scoring, UnscoredRemovalOnlyReportsThePieces) {
  test::GameFixture f;
  f.start();
  // A copy taken before the removal, because the bonus timer must not gain credit from pieces that
  // do not score.
  const RandomInterval bonus_timer = f.game().bonus_timer();
  f.clear_actions();
  // A default Consumption has its scoring flags off, so neither points nor progress nor medals may
  // follow.
  f.game().consume_pieces(pieces_of({color_red, color_red, color_red}), Consumption{});
  EXPECT_EQ(f.action_types(), std::vector<std::int32_t>{GameAction::ConsumingRokul});
  EXPECT_EQ(f.game().score(), 0);
  EXPECT_EQ(f.game().mission_progress(), 0.0f);
  EXPECT_EQ(f.game().bonus_timer().credit, bonus_timer.credit);
}

TEST(Scoring, ColourMedalsNeedMoreThanHalfThePieces) {
  test::ScopedSkin skin;
  skin.set_norms(consume_red, "3;5;7");
  // Three red pieces of six are exactly half and earn nothing, although 3 is a norm. Four of six
  // are enough, and since neither 4 nor 6 equals a norm, this medal goes by the norm reached and
  // not by an exact match.
  for (const auto& [colours, medals] : {std::pair{std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}, 0u},
                                        std::pair{std::vector<std::int32_t>{1, 1, 1, 1, 2, 2}, 1u},
                                        std::pair{std::vector<std::int32_t>{1, 1, 1, 1, 1}, 1u}}) {
    test::GameFixture f;
    f.game().consume_pieces(pieces_of(colours), shot());
    EXPECT_EQ(f.count(GameAction::Medal), medals) << colours.size();
  }
}

TEST(Scoring, SniperShotAndDestroyedCreatureCountTowardsTheirMedals) {
  test::ScopedSkin skin;
  // The jewels start at 2 on purpose: that medal comes only if both the creature and the sniper
  // shot add a jewel.
  skin.set_norms(sniper_shot_white, "1;2;3").set_norms(jewels, "2;4;6").set_norms(ostrels_destroying_sublevel, "1;2;3");
  test::GameFixture f;
  Consumption sniper = shot();
  // This flag turns the shot into a sniper shot, which the points action then reports as well.
  sniper.between = true;
  sniper.creature_destroyed = true;
  f.game().consume_pieces(pieces_of({color_white, color_white, color_white}), sniper);

  // The order is checked in full: the creature's tally and medal, the jewels, then the points, and
  // the sniper medal only after them. The payload indices below rely on it.
  EXPECT_EQ(f.action_types(),
            (std::vector<std::int32_t>{GameAction::MedalsStats, GameAction::Medal, GameAction::Medal,
                                       GameAction::Points, GameAction::Medal, GameAction::ConsumingRokul}));
  const auto medals = f.payloads<GameActionMedal>(GameAction::Medal);
  EXPECT_EQ(medals[0]->medal, (MedalId{ostrels_destroying_sublevel, 0}));
  EXPECT_EQ(medals[1]->medal, (MedalId{jewels, 0}));  // two jewels: one per creature, one per sniper shot
  EXPECT_EQ(medals[1]->value, 2);
  EXPECT_EQ(medals[2]->medal, (MedalId{sniper_shot_white, 0}));
  EXPECT_TRUE(f.payloads<GameActionPoints>(GameAction::Points)[0]->sniper_shot());
  EXPECT_EQ(f.game().medal_tally().sniper_white, 1);
  EXPECT_EQ(f.game().medal_tally().destroyed_in_series, 1);

  // Breaking the series clears its counter and posts a tally action too. The last one is examined
  // because the removal above has already posted another.
  f.game().reset_destroy_series();
  EXPECT_EQ(f.game().medal_tally().destroyed_in_series, 0);
  EXPECT_EQ(f.payloads<GameActionMedalsStats>(GameAction::MedalsStats).back()->code,
            GameActionMedalsStats::CreatureSeriesBroken);
}

}  // namespace
}  // namespace nurax::ob::logic
