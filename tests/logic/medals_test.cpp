/*
 * Checks how medal grades come out of configured norms and how the running tally counts towards
 * them. The grading tests install norms in a ScopedSkin and call the free grading functions, which
 * answer with the index of a norm or with -1. The tally tests need no game: they drive a
 * MedalsStats directly, first through repeated knocks on creatures told apart by their regions,
 * then through a write and a read over string buffers.
 */
#include "logic/game/medals.h"

#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/chain/ostrel_region.h"
#include "logic/game/medals_stats.h"

namespace nurax::ob::logic {
namespace {

// Exact grading needs a count equal to a norm, while the other mode gives the highest index whose
// norm the count has reached. With 3;5;7 a count of 4 is -1 exactly but 0 by norm reached, and 8
// is -1 against 2. Norms need not ascend: with 5;3;7 a count of 4 misses the 5 but reaches the 3,
// so the grade is 1.
TEST(Medals, CountsAreGradedExactlyOrByTheNormReached) {
  test::ScopedSkin skin;
  skin.set_norms(combo, "3;5;7").set_norms(chain, "3;5").set_norms(indirect, "5;3;7");
  struct Case {
    std::int32_t kind;
    std::uint32_t value;
    std::int32_t exact;
    std::int32_t reached;
  };
  const Case cases[] = {
      {combo, 2, -1, -1},   {combo, 3, 0, 0}, {combo, 4, -1, 0}, {combo, 5, 1, 1}, {combo, 7, 2, 2},
      {combo, 8, -1, 2},    {chain, 5, 1, 1}, {chain, 9, -1, 1},  // a missing third norm is never reached
      {indirect, 4, -1, 1},                                       // reached the second norm only
      {jewels, 3, -1, -1},                                        // no norm at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(medal_grade_for_count(c.kind, c.value, false), c.exact) << medal_name(c.kind) << ' ' << c.value;
    EXPECT_EQ(medal_grade_for_count(c.kind, c.value, true), c.reached) << medal_name(c.kind) << ' ' << c.value;
  }
}

// A time takes the first norm it does not exceed, so 60.5 still gets 0, 100 gets 1 and 301 is too
// slow for 300. A value is given as a before and after pair and takes the first norm crossed
// between them, with the old value excluded and the new one included: 5 to 10 crosses 10, 10 to 25
// crosses 20, and 30 to 40 crosses nothing.
TEST(Medals, ValuesAndTimesAreGradedByTheirFirstNorm) {
  test::ScopedSkin skin({{"menu/trophy-room/medals/play_time/norm/@time", "60.5;120;300"},
                         {"menu/trophy-room/medals/prize_place/norm/@value", "10;20;30"}});
  EXPECT_EQ(medal_grade_for_time(play_time, 60.5f), 0);
  EXPECT_EQ(medal_grade_for_time(play_time, 100.0f), 1);
  EXPECT_EQ(medal_grade_for_time(play_time, 301.0f), -1);
  EXPECT_EQ(medal_grade_for_value(prize_place, 5.0f, 10.0f), 0);
  EXPECT_EQ(medal_grade_for_value(prize_place, 10.0f, 25.0f), 1);
  EXPECT_EQ(medal_grade_for_value(prize_place, 30.0f, 40.0f), -1);
  EXPECT_STREQ(medal_name(ostrels_back_home), "ostrels_back_home");
  // The name of the count constant must be an empty string and not null, which EXPECT_STREQ tells
  // apart.
  EXPECT_STREQ(medal_name(medal_kind_count), "");
}

TEST(MedalsStats, CountsKnocksPerCreatureAndColour) {
  test::ScopedSkin skin;
  skin.set_norms(knock_ostrel_red, "2;4;6").set_norms(knock_ostrel_white, "1;2;3");
  const auto head = boost::make_shared<OstrelRegion>();
  const auto tail = boost::make_shared<OstrelRegion>();
  const auto other_head = boost::make_shared<OstrelRegion>();
  MedalsStats tally;
  std::int32_t count = 0;
  // A colour without a knock medal gives the default id and must not even open a record.
  EXPECT_EQ(tally.knock(head, tail, color_blue, count), MedalId{});
  EXPECT_TRUE(tally.knocks.empty());

  // Knocks are graded exactly against 2;4;6, so the first and third red ones earn nothing while
  // the second and fourth give grades 0 and 1.
  EXPECT_EQ(tally.knock(head, tail, color_red, count).kind, -1);
  EXPECT_EQ(tally.knock(head, tail, color_red, count), (MedalId{knock_ostrel_red, 0}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tally.knock(head, tail, color_red, count).kind, -1);
  EXPECT_EQ(tally.knock(head, tail, color_red, count), (MedalId{knock_ostrel_red, 1}));
  EXPECT_EQ(count, 4);
  // White has a counter of its own: after four red knocks the first white one still counts as 1
  // and meets the white norm 1.
  EXPECT_EQ(tally.knock(head, tail, color_white, count), (MedalId{knock_ostrel_white, 0}));
  // The same tail with another head opens a second record, whose red count starts again at 1.
  EXPECT_EQ(tally.knock(other_head, tail, color_red, count).kind, -1);
  ASSERT_EQ(tally.knocks.size(), 2u);
  EXPECT_EQ(tally.knocks.front().red, 4);
  EXPECT_EQ(tally.knocks.front().white, 1);
  EXPECT_EQ(tally.knocks.back().red, 1);

  // A region leaving the scene takes its creature's record with it.
  tally.forget_region(*head);
  ASSERT_EQ(tally.knocks.size(), 1u);
  EXPECT_EQ(tally.knocks.front().head.lock(), other_head);
}

TEST(MedalsStats, WritesItsCountersAndReadsThemBack) {
  MedalsStats tally;
  tally.sniper_red = 1;
  tally.sniper_white = 2;
  tally.sniper_grey = 3;
  tally.indirect = 4;
  tally.jewels = 5;
  tally.destroyed_in_series = 6;
  tally.back_home = 7;
  std::stringbuf buffer;
  io::OStream out(&buffer);
  tally.write(out);
  // Pinning the size catches a field added to or dropped from the written layout.
  EXPECT_EQ(buffer.str().size(), 32u);

  MedalsStats read;
  // A record put in beforehand shows that reading empties the knocks instead of leaving stale
  // ones.
  read.knocks.push_back({});
  std::stringbuf input(buffer.str());
  io::IStream in(&input);
  read.read(in);
  EXPECT_EQ(in.state(), 0);
  EXPECT_EQ(read.sniper_red, 1);
  EXPECT_EQ(read.sniper_grey, 3);
  EXPECT_EQ(read.jewels, 5);
  EXPECT_EQ(read.destroyed_in_series, 6);
  EXPECT_EQ(read.back_home, 7);
  EXPECT_TRUE(read.knocks.empty());
}

}  // namespace
}  // namespace nurax::ob::logic
