/*
 * Tests the stored form of a CampaignPlayer and its rules for modes, best results, medals and
 * totals, along with the CampaignRun and the saved game id that belong to it. old_body writes by
 * hand the bytes of every layout from version 0 to 13, and the checks after load tell which
 * version brought in which field. body_of gives the player's own writing, so round trips can
 * compare whole byte strings. A hand-made version 13 body is loaded and saved again as well, which
 * ties both writers to one layout.
 */
#include "core/campaign_player.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include "foundation/stream/shared_io.h"
#include "logic/game/game_stats.h"
#include "stored_bytes.h"

namespace nurax::ob::core::test {
namespace {

boost::shared_ptr<LevelResultI> score(std::int32_t value, const Stage& stage = Stage()) {
  return boost::make_shared<ScoreLevelResult>(value, stage);
}

std::int32_t score_of(const boost::shared_ptr<LevelResultI>& result) {
  // The cast to a reference throws std::bad_cast for a result of another type, so a wrong type
  // read from a body cannot pass as a score.
  return dynamic_cast<const ScoreLevelResult&>(*result).score();
}

std::string body_of(const CampaignPlayer& player) {
  return written([&](io::OStream& out) { player.save(out); });
}

Records records_with(std::uint32_t chains, const std::string& name) {
  Records records;
  records.update_time(2.0f);
  // The chain count is the mark by which the checks tell records apart: 20 and 21 for the stage
  // records of the two modes, 30 for the best ones.
  records.chain_num().value = chains;
  records.set_player_name(name);
  records.set_stage(Stage(1, 2));
  return records;
}

const std::string valid_id = "1234567890ABCDEF1234567890ABCDEF";
const logic::GameStats carried{4, 12, 3400, {1, 0, 1, 1}};

// A body of an older version, written field by field as that version laid
// it out. Every field that a version holds is given a value that differs
// from a new player's.
std::string old_body(std::int32_t version) {
  return written([&](io::OStream& out) {
    out.write_int32(version);
    const auto best_results = [&] {
      // The number of entries comes first, then the name and the shared result of the single
      // entry.
      out.write_int32(std::uint32_t{1});
      out.write_block(std::string("sub-1"));
      io::write_shared(out, score(77, Stage(0, 1)));
    };
    // No check looks for this text. It is here so that load must read past it to find the fields
    // behind it.
    const auto old_text = [&] { out.write_block(std::string("dropped")); };
    // The mode is worked into the values so that mixing up the two modes shows: mode 0 gets score
    // 500, stages (3, 4) and (5, 6) and 20 chains, mode 1 gets 501, (4, 4), (6, 6) and 21.
    const auto mode_fields = [&](int mode) {
      out.write_int32(std::int32_t{500 + mode});
      write_stage(out, Stage(3 + mode, 4));
      write_records(out, records_with(20u + static_cast<std::uint32_t>(mode), "stage"));
      write_stage(out, Stage(5 + mode, 6));
    };
    // Up to version 8 each version adds fields to the one before, not always at the end: the
    // results of version 2 stand before the text that version 0 already had. The order of these
    // steps is the order in the file.
    if (version <= 8) {
      if (version >= 2) best_results();
      old_text();
      // Zero turns the help off. A new player shows it, which is what a version 0 body leaves in
      // place.
      if (version >= 1) io::write_byte(out, std::uint8_t{0});
      if (version >= 3) out.write_block(valid_id);
      if (version >= 4) {
        out.write_int32(std::int32_t{500});
        write_stage(out, Stage(3, 4));
      }
      if (version >= 5) {
        io::write_byte(out, std::uint8_t{1});
        logic::write_game_stats(out, carried);
      }
      if (version >= 6) write_records(out, records_with(20, "stage"));
      if (version >= 7) write_records(out, records_with(30, "best"));
      if (version >= 8) old_text();
      return;
    }
    // From version 9 on the old texts are no longer written, and these three fields open every
    // body.
    best_results();
    io::write_byte(out, std::uint8_t{0});
    out.write_block(valid_id);
    // Version 9 still has one set of mode fields, with the carry flag, the stats and the best
    // records in between. From version 10 each mode has a set of its own, written in one piece.
    if (version == 9) {
      out.write_int32(std::int32_t{500});
      write_stage(out, Stage(3, 4));
      io::write_byte(out, std::uint8_t{1});
      logic::write_game_stats(out, carried);
      write_records(out, records_with(20, "stage"));
      write_records(out, records_with(30, "best"));
      write_stage(out, Stage(5, 6));
      out.write_int32(std::uint32_t{5});
      return;
    }
    mode_fields(0);
    mode_fields(1);
    io::write_byte(out, std::uint8_t{1});
    logic::write_game_stats(out, carried);
    write_records(out, records_with(30, "best"));
    out.write_int32(std::uint32_t{5});
    out.write_int32(std::uint32_t{1});
    out.write_block(std::string("sub-9"));
    write_records(out, records_with(40, "sub"));
    out.write_int32(std::int32_t{single_mode});
    io::write_byte(out, std::uint8_t{1});
    if (version >= 11) {
      // Counting from 1 to 72 gives every pair of 24 kinds and 3 grades its own value, so the last
      // kind with the last grade, {23, 2}, must read as 72.
      for (std::uint32_t i = 0; i < 72; ++i) out.write_int32(i + 1);
    }
    if (version >= 12) {
      // The two runs differ, so that a swap shows: the campaign run has one bonus and a
      // quick-complete list of two entries, the single-mode run has lost its no-continue flag.
      CampaignRun first;
      first.inc_bonuses_caught();
      first.inc_quick_completes(1);
      CampaignRun second;
      second.clear_no_continue();
      write_campaign_run(out, first);
      write_campaign_run(out, second);
    }
    if (version >= 13) {
      // The values start at 100 and the totals at 7, so medal value 0 reads as 100 and total 2 as
      // 9.
      for (std::uint32_t i = 0; i < 24; ++i) out.write_int32(100 + i);
      out.write_int32(654.5f);
      for (std::uint32_t i = 0; i < 3; ++i) out.write_int32(7 + i);
    }
  });
}

TEST(CampaignPlayerBody, EveryVersionReadsItsOwnLayout) {
  for (std::int32_t v = 0; v <= 13; ++v) {
    SCOPED_TRACE(::testing::Message() << "version " << v);
    CampaignPlayer player;
    player.saved_score(single_mode) = 99;  // older bodies reset it
    BytesIn in(old_body(v));
    player.load(in.in());
    ASSERT_TRUE(in.in().good());
    EXPECT_TRUE(in.consumed_all());

    EXPECT_EQ(player.show_help(), v < 1);
    EXPECT_EQ(player.best_results().size(), v >= 2 ? 1u : 0u);
    if (v >= 2) {
      EXPECT_EQ(score_of(player.best_results().at("sub-1")), 77);
    }
    EXPECT_EQ(player.saved_game_id(), v >= 3 ? valid_id : "");
    EXPECT_EQ(player.saved_score(campaign_mode), v >= 4 ? 500 : 0);
    EXPECT_EQ(player.saved_stage(campaign_mode), v >= 4 ? Stage(3, 4) : Stage());
    EXPECT_EQ(player.carried_stats().score, v >= 5 ? 3400 : 0);
    EXPECT_EQ(player.carried_stats().letters.size(), v >= 5 ? 4u : 0u);
    EXPECT_EQ(player.stage_records(campaign_mode).chain_num().value, v >= 6 ? 20u : 0u);
    EXPECT_EQ(player.best_records().chain_num().value, v >= 7 ? 30u : 0u);
    EXPECT_EQ(player.highest_level(), v >= 9 ? 5u : 0u);
    EXPECT_EQ(player.saved_score(single_mode), v >= 10 ? 501 : 0);
    EXPECT_EQ(player.saved_stage(single_mode), v >= 10 ? Stage(4, 4) : Stage());
    EXPECT_EQ(player.stage_records(single_mode).chain_num().value, v >= 10 ? 21u : 0u);
    EXPECT_EQ(player.all_sub_level_records().size(), v >= 10 ? 1u : 0u);
    EXPECT_EQ(player.mode(), v >= 10 ? single_mode : campaign_mode);
    EXPECT_EQ(player.single_mode_open(), v >= 10);
    // The carry flag is seen in campaign mode only.
    EXPECT_EQ(player.carry_stats(), v >= 5 && v < 10);
    // Bodies from version 10 on load with single mode switched on, and stage() answers for the
    // current mode, so the campaign stage needs this switch first.
    player.set_mode(campaign_mode);
    EXPECT_EQ(player.stage(), v >= 9 ? Stage(5, 6) : Stage());
    EXPECT_EQ(player.medal_count({23, 2}), v >= 11 ? 72u : 0u);
    EXPECT_EQ(player.run(campaign_mode).bonuses_caught(), v >= 12 ? 1u : 0u);
    EXPECT_EQ(player.run(campaign_mode).quick_completes().size(), v >= 12 ? 2u : 0u);
    // A run that the body does not hold keeps the flag of a new run, which is set. From version 12
    // the stored second run has it cleared.
    EXPECT_EQ(player.run(single_mode).without_continues(), v < 12);
    EXPECT_EQ(player.run(single_mode).no_life_lost(), true);
    EXPECT_EQ(player.medal_value(0), v >= 13 ? 100u : 0u);
    EXPECT_EQ(player.best_play_time(), v >= 13 ? 654.5f : 0.0f);
    EXPECT_EQ(player.total(2), v >= 13 ? 9u : 0u);
  }
}

TEST(CampaignPlayerBody, Version13RoundTripIsExact) {
  CampaignPlayer player;
  player.submit_result("a", score(10));
  player.submit_result("b", score(20, Stage(0, 1)));
  player.set_show_help(false);
  // Called for its effect: the first call makes the id. Without it the comparison of ids below
  // would hold for two empty strings.
  player.saved_game_name();
  player.saved_score(campaign_mode) = 11;
  player.saved_score(single_mode) = 12;
  player.saved_stage(campaign_mode) = Stage(1, 2);
  player.saved_stage(single_mode) = Stage(3, 4);
  player.stage_records(campaign_mode) = records_with(5, "x");
  player.stage_records(single_mode) = records_with(6, "y");
  player.set_stage(Stage(2, 3));
  player.set_carry_stats(true);
  player.store_stats(carried);
  player.best_records() = records_with(7, "z");
  player.sub_level_records("s") = records_with(8, "w");
  player.set_single_mode_open(true);
  player.add_medal({3, 1});
  player.run().inc_quick_completes(2);
  player.run().inc_ostrels_destroyed();
  player.raise_medal_value(4, 99);
  player.raise_play_time(12.5f);
  player.raise_total(1, 6);
  // run() and set_stage() work on the current mode. The calls above this line fill the campaign
  // fields, those below it the single-mode ones.
  player.set_mode(single_mode);
  player.set_stage(Stage(6, 1));
  player.run().clear_no_life_lost();

  const std::string bytes = body_of(player);
  CampaignPlayer read;
  BytesIn in(bytes);
  read.load(in.in());
  ASSERT_TRUE(in.in().good());
  EXPECT_TRUE(in.consumed_all());
  // Comparing the bytes of a second save also covers the fields that are not looked at one by one
  // below.
  EXPECT_EQ(body_of(read), bytes);
  EXPECT_EQ(read.mode(), single_mode);
  EXPECT_EQ(read.stage(), Stage(6, 1));
  EXPECT_EQ(read.saved_game_id(), player.saved_game_id());
  EXPECT_EQ(read.run(campaign_mode).quick_complete_count(2), 1u);
  EXPECT_FALSE(read.run(single_mode).no_life_lost());

  // A copy shares the result objects.
  const CampaignPlayer copy(read);
  EXPECT_EQ(body_of(copy), bytes);
  EXPECT_EQ(copy.best_results().at("b"), read.best_results().at("b"));

  // The writer lays the fields out as a hand-made version-13 body does.
  const std::string hand = old_body(13);
  CampaignPlayer from_hand;
  BytesIn hand_in(hand);
  from_hand.load(hand_in.in());
  EXPECT_EQ(body_of(from_hand), hand);
}

TEST(CampaignPlayerBody, UnknownVersionsAndModesAreNotTaken) {
  CampaignPlayer newer;
  newer.set_show_help(false);
  newer.saved_score(single_mode) = 5;
  // Version 14 is one above the newest known layout. Reading stops behind the four bytes of the
  // version number, and the rest stays in the stream.
  BytesIn in(le32(14) + "future fields");
  newer.load(in.in());
  EXPECT_EQ(in.in().tell(), 4);
  // The refused body still has an effect on the player: the help flag keeps its value, but the
  // single-mode score goes back to 0.
  EXPECT_FALSE(newer.show_help());
  EXPECT_EQ(newer.saved_score(single_mode), 0);

  // A stored mode that is neither mode would index past the per-mode fields.
  std::string body = old_body(10);
  // A version 10 body ends with the mode in four bytes and the single-mode flag in one, so the
  // mode begins five bytes before the end.
  const std::size_t mode_at = body.size() - 5;
  body.replace(mode_at, 4, le32(7));
  CampaignPlayer odd;
  BytesIn odd_in(body);
  odd.load(odd_in.in());
  EXPECT_TRUE(odd_in.consumed_all());
  EXPECT_EQ(odd.mode(), campaign_mode);
  // The setter keeps the same rule as load, so the mode remains a valid index.
  odd.set_mode(3);
  EXPECT_EQ(odd.mode(), campaign_mode);
}

TEST(CampaignPlayerModes, SingleModeNeitherRaisesNorCarries) {
  CampaignPlayer player;
  player.set_stage(Stage(3, 0));
  player.set_stage(Stage(1, 2));
  // The highest level keeps the 3 of the first call, although the current stage has gone back to
  // level 1.
  EXPECT_EQ(player.highest_level(), 3u);
  EXPECT_EQ(player.stage(), Stage(1, 2));

  player.set_mode(single_mode);
  // In campaign mode level 7 would raise the highest level. In single mode it stays at 3, and the
  // stats handed to store_stats are not kept, so the carried score is still 0.
  player.set_stage(Stage(7, 0));
  player.set_carry_stats(true);
  player.store_stats(carried);
  EXPECT_EQ(player.highest_level(), 3u);
  EXPECT_FALSE(player.carry_stats());
  EXPECT_EQ(player.carried_stats().score, 0);

  player.set_mode(campaign_mode);
  EXPECT_EQ(player.stage(), Stage(1, 2));
  player.set_carry_stats(true);
  EXPECT_TRUE(player.carry_stats());
  player.set_mode(single_mode);
  EXPECT_FALSE(player.carry_stats());
}

TEST(CampaignPlayerResults, OnlyABetterResultReplacesTheStoredOne) {
  CampaignPlayer player;
  const auto first = score(100);
  player.submit_result("s", first);
  EXPECT_EQ(player.best_results().at("s"), first);
  // An equal score is not a better one. Comparing the pointers instead of the scores shows that
  // the first object itself stays stored.
  player.submit_result("s", score(100));
  EXPECT_EQ(player.best_results().at("s"), first);
  player.submit_result("s", score(50));
  EXPECT_EQ(player.best_results().at("s"), first);
  player.submit_result("s", score(150));
  EXPECT_EQ(score_of(player.best_results().at("s")), 150);
}

TEST(CampaignPlayerMedals, CountsValuesAndTotals) {
  CampaignPlayer player;
  player.add_medal({5, 2});
  player.add_medal({5, 2});
  player.add_medal({24, 0});  // no such kind
  player.add_medal({0, 3});   // no such grade
  player.add_medal({-1, 0});
  EXPECT_EQ(player.medal_count({5, 2}), 2u);
  EXPECT_EQ(player.medal_count({5, 1}), 0u);
  // Asking for a kind out of range gives 0 and does not fail.
  EXPECT_EQ(player.medal_count({24, 0}), 0u);

  // Raising keeps the larger value and does not add. The comparison has to be unsigned: as a
  // signed number 0xFFFFFFF0 is -16, and 10 would replace it.
  player.raise_medal_value(6, 0xFFFFFFF0u);
  player.raise_medal_value(6, 10);
  EXPECT_EQ(player.medal_value(6), 0xFFFFFFF0u);
  player.raise_play_time(30.0f);
  player.raise_play_time(20.0f);
  EXPECT_EQ(player.best_play_time(), 30.0f);
  player.raise_total(0, 4);
  player.raise_total(0, 2);
  // The totals have the indexes 0 to 2, so this call changes nothing and total 3 reads as 0.
  player.raise_total(3, 9);
  EXPECT_EQ(player.total(0), 4u);
  EXPECT_EQ(player.total(3), 0u);
}

TEST(CampaignRunRecord, QuickCompletesGrowAndResetKeepsTheContinueFlag) {
  CampaignRun run;
  // Counting at index 2 of an empty list first grows it to three entries. The call returns the new
  // count of that entry, here 1.
  EXPECT_EQ(run.inc_quick_completes(2), 1u);
  EXPECT_EQ(run.quick_completes(), (std::vector<std::uint32_t>{0, 0, 1}));
  EXPECT_EQ(run.quick_complete_count(5), 0u);
  run.inc_sub_levels_completed();
  run.clear_no_continue();
  // A reset is no fresh start: it zeroes the completed sub-levels and turns no_life_lost off, but
  // leaves the cleared continue flag and the quick completes alone. Only begin, further down,
  // makes the run equal to a new one.
  run.reset();
  EXPECT_EQ(run.sub_levels_completed(), 0u);
  EXPECT_FALSE(run.no_life_lost());
  EXPECT_FALSE(run.without_continues());
  EXPECT_EQ(run.quick_complete_count(2), 1u);
  run.begin();
  EXPECT_EQ(run, CampaignRun());
  EXPECT_TRUE(run.no_life_lost());
  EXPECT_TRUE(run.without_continues());
}

TEST(CampaignRunRecord, BonusesAreStoredBeforeOstrels) {
  CampaignRun run;
  run.inc_bonuses_caught();
  run.inc_bonuses_caught();
  run.inc_ostrels_destroyed();
  run.inc_sub_levels_completed();
  run.inc_sub_levels_completed();
  run.inc_sub_levels_completed();
  run.clear_no_life_lost();
  run.inc_quick_completes(0);
  const std::string bytes = written([&](io::OStream& out) { write_campaign_run(out, run); });
  // The counts 2, 1 and 3 differ so that the order shows: bonuses, ostrels, sub-levels. The string
  // of two flag bytes needs its length given, since its leading zero would otherwise end it at
  // once. The last two numbers are the length of the quick-complete list and its one entry.
  EXPECT_EQ(bytes, std::string(1, '\0') + le32(2) + le32(1) + le32(3) + std::string("\0\1", 2) + le32(1) + le32(1));
  CampaignRun read;
  BytesIn in(bytes);
  read_campaign_run(in.in(), read);
  EXPECT_EQ(read, run);
}

TEST(SavedGameName, TheGuidBecomesThirtyTwoDigitsOfTheTable) {
  // The digits 0 to 8 are written as 1 to 9, 9 is written as 0, and 10 to 15 as A to F, so a zero
  // guid gives ones throughout.
  EXPECT_EQ(guid_to_string(Guid{}), std::string(32, '1'));
  // The first word is 0x67452301: its groups from the lowest are 1 0 3 2 5 4 7 6.
  const Guid guid{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFF, 0, 0, 0, 0, 0, 0, 0x90};
  // The second word is 0xEFCDAB89, whose groups from the lowest are 9 8 B A D C F E, with 9
  // written as 0 and 8 as 9. The last byte, 0x90, gives its low group first, hence the "10" at the
  // end.
  EXPECT_EQ(guid_to_string(guid),
            "21436587"
            "09BADCFE"
            "FF111111"
            "11111110");
}

TEST(SavedGameName, TheIdIsMadeOnceAndSingleModeAddsS) {
  CampaignPlayer player;
  const std::string name = player.saved_game_name();
  EXPECT_TRUE(is_saved_game_id(name)) << name;
  EXPECT_EQ(player.saved_game_name(), name);
  player.set_mode(single_mode);
  EXPECT_EQ(player.saved_game_name(), name + "S");
}

TEST(SavedGameName, AStoredIdIsUsedOnlyInItsOwnForm) {
  const auto with_id = [](const std::string& id) {
    std::string body = old_body(3);
    // An id is stored as a four-byte length followed by its characters. Both are replaced
    // together, or the length would not fit a shorter or longer id.
    const std::size_t at = body.find(block(valid_id));
    body.replace(at, 4 + valid_id.size(), block(id));
    CampaignPlayer player;
    BytesIn in(body);
    player.load(in.in());
    return player.saved_game_name();
  };
  EXPECT_EQ(with_id(valid_id), valid_id);
  // The wrong forms are a path, an empty text, one character too many, a slash among 32
  // characters, and lower-case letters. In each case the player must come up with a new id in the
  // right form.
  for (const std::string& bad : {std::string("../../../.bashrc"), std::string(""), valid_id + "1",
                                 std::string(31, '1') + "/", std::string(32, 'a')}) {
    const std::string name = with_id(bad);
    EXPECT_TRUE(is_saved_game_id(name)) << bad << " gave " << name;
  }
}

}  // namespace
}  // namespace nurax::ob::core::test
