/*
 * Books the end of a sub-level into a session with two levels and checks what becomes of the
 * player. Each test sets the stage, passes a made-up outcome to book_mission_result and then looks
 * at the player in memory, at the best results and often at a second copy read back from disk. A
 * completed sub-level moves the campaign on and records its score; a failure drops the carried
 * state. The autosave goes in both cases, but only once the result could be stored.
 */
#include "gui/view/mission_booking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/results.h"
#include "gui/view/session_fixture.h"
#include "platform/file_system.h"

namespace nurax::ob::gui {
namespace {

// Two levels: three sub-levels, then one.
class MissionBookingTest : public ::testing::Test {
 protected:
  // Starts each test in campaign mode with nothing carried, so that a carry flag seen later was
  // set by the booking or by the test itself.
  MissionBookingTest() : fixture({3, 1}) {
    player().set_mode(core::campaign_mode);
    player().set_carry_stats(false);
  }

  core::CampaignPlayer& player() { return fixture.player(); }

  MissionOutcome outcome(MissionEnd end, std::int32_t score) {
    MissionOutcome result;
    result.end = end;
    result.score = score;
    result.coins = 4;
    result.stats = logic::GameStats{2, 4, score, {'B', 'O'}};
    // The displayed stage counts from 1 while the player's stage counts from 0, so (0, 1) is shown
    // as 1-2.
    result.display_stage = core::Stage(player().stage().level() + 1, player().stage().sub_level() + 1);
    return result;
  }

  // The player as the store on disk holds it.
  core::CampaignPlayer& stored_player() {
    // The fresh store is kept in a member because the returned reference comes from it; the next
    // call replaces the store, so use the reference before then.
    reloaded = std::make_unique<core::Profiles>();
    reloaded->open(fixture.profiles_path());
    return *reloaded->find("ann")->property<core::CampaignPlayer>();
  }

  std::int32_t best_score(const std::string& id) {
    const auto& bests = player().best_results();
    const auto found = bests.find(id);
    // -1 means that no result is booked, which differs from a booked result with score 0.
    if (found == bests.end()) return -1;
    return dynamic_cast<const core::ScoreLevelResult&>(*found->second).score();
  }

  test::SessionFixture fixture;
  std::unique_ptr<core::Profiles> reloaded;
};

TEST_F(MissionBookingTest, CompletingAMiddleSubLevelMovesOnWithTheStatsCarried) {
  player().set_stage(core::Stage(0, 1));
  book_mission_result(*fixture.session, outcome(MissionEnd::complete, 1200));

  EXPECT_EQ(player().stage(), core::Stage(0, 2));
  EXPECT_TRUE(player().carry_stats());
  EXPECT_EQ(player().carried_stats().score, 1200);
  EXPECT_EQ(player().carried_stats().letters, (std::vector<std::uint8_t>{'B', 'O'}));
  EXPECT_EQ(best_score("S0-1"), 1200);
  // Level 0 still has a sub-level to go, so it has no result of its own yet.
  EXPECT_EQ(best_score("L0"), -1);
  EXPECT_EQ(stored_player().stage(), core::Stage(0, 2));
}

TEST_F(MissionBookingTest, CompletingTheLastSubLevelOfALevelBooksAnEmptyLevelResult) {
  player().set_stage(core::Stage(0, 2));
  book_mission_result(*fixture.session, outcome(MissionEnd::complete, 900));

  EXPECT_EQ(player().stage(), core::Stage(1, 0));
  EXPECT_TRUE(player().carry_stats());
  EXPECT_EQ(best_score("S0-2"), 900);
  // The level's entry exists with score 0; the 900 is booked under the sub-level only.
  EXPECT_EQ(best_score("L0"), 0);
  EXPECT_FALSE(player().single_mode_open());
  EXPECT_EQ(stored_player().stage(), core::Stage(1, 0));
}

TEST_F(MissionBookingTest, CompletingTheLastLevelKeepsTheStageAndOpensSingleMode) {
  // Level 1 has a single sub-level, so this stage is the end of the campaign and there is nowhere
  // to move on to.
  player().set_stage(core::Stage(1, 0));
  book_mission_result(*fixture.session, outcome(MissionEnd::complete, 700));

  EXPECT_EQ(player().stage(), core::Stage(1, 0));
  EXPECT_FALSE(player().carry_stats());
  EXPECT_TRUE(player().single_mode_open());
  EXPECT_EQ(best_score("L1"), 0);
  EXPECT_TRUE(stored_player().single_mode_open());
}

TEST_F(MissionBookingTest, InSingleModeTheStageNeverMoves) {
  player().set_mode(core::single_mode);
  player().set_stage(core::Stage(0, 0));
  book_mission_result(*fixture.session, outcome(MissionEnd::complete, 500));
  EXPECT_EQ(player().stage(), core::Stage(0, 0));
  EXPECT_EQ(best_score("S0-0"), 500);
}

TEST_F(MissionBookingTest, AFailureDropsTheCarriedStateAndResetsTheRun) {
  player().set_stage(core::Stage(0, 1));
  player().set_carry_stats(true);
  // Raises a counter of the run first, so that the 0 below proves a reset.
  player().run().inc_ostrels_destroyed();
  book_mission_result(*fixture.session, outcome(MissionEnd::failed, 300));

  EXPECT_EQ(player().stage(), core::Stage(0, 1));
  EXPECT_FALSE(player().carry_stats());
  EXPECT_EQ(player().run().ostrels_destroyed(), 0u);
  // The 300 points of a failed attempt are not booked as a best result.
  EXPECT_EQ(best_score("S0-1"), -1);
  EXPECT_FALSE(stored_player().carry_stats());
}

// The autosave held the sub-level that ended: a crash after the booking
// must not offer to continue it.
TEST_F(MissionBookingTest, EitherEndDeletesTheAutosave) {
  for (const MissionEnd end : {MissionEnd::complete, MissionEnd::failed}) {
    // Set anew in each pass, because completing the sub-level moves the stage on.
    player().set_stage(core::Stage(0, 1));
    const std::filesystem::path saved = platform::host_path(fixture.session->saved_game_path());
    std::filesystem::create_directories(saved.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next check.
    std::ofstream(saved) << "saved";
    ASSERT_TRUE(fixture.session->has_saved_game());
    book_mission_result(*fixture.session, outcome(end, 100));
    EXPECT_FALSE(fixture.session->has_saved_game()) << static_cast<int>(end);
  }
}

// A store that cannot be saved at the end of a level (here a folder stands
// at its name) does not end the game: the outcome is booked in memory for
// the next save, and the autosave stays until the outcome is stored.
TEST_F(MissionBookingTest, AStoreThatCannotBeSavedKeepsTheGameGoingAndTheAutosave) {
  player().set_stage(core::Stage(0, 1));
  const std::filesystem::path saved = platform::host_path(fixture.session->saved_game_path());
  std::filesystem::create_directories(saved.parent_path());
  std::ofstream(saved) << "saved";
  std::filesystem::remove(fixture.profiles_path());
  // The inner folder keeps the outer one from being empty, so it cannot simply be removed to make
  // room for the file.
  std::filesystem::create_directories(std::filesystem::path(fixture.profiles_path()) / "in_the_way");

  EXPECT_NO_THROW(book_mission_result(*fixture.session, outcome(MissionEnd::complete, 1200)));
  EXPECT_EQ(player().stage(), core::Stage(0, 2));
  EXPECT_TRUE(fixture.session->has_saved_game());
}

TEST_F(MissionBookingTest, AStageOutsideTheLevelsRaisesWhateverTheOutcome) {
  // Level 0 has sub-levels 0 to 2, so 5 names none. A failure does not move the stage, yet it must
  // raise as well.
  player().set_stage(core::Stage(0, 5));
  EXPECT_ANY_THROW(book_mission_result(*fixture.session, outcome(MissionEnd::complete, 1)));
  EXPECT_ANY_THROW(book_mission_result(*fixture.session, outcome(MissionEnd::failed, 1)));
}

}  // namespace
}  // namespace nurax::ob::gui
