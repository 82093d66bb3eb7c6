/*
 * Drives SingleSession over real files in a temporary folder: the check of level ids made on
 * construction, the chosen profile and its play time, best results, the saved game and the
 * statistics file. SessionTest writes small level files and builds sessions over them; OpenSession
 * adds a valid two-level campaign, a profiles store and a session ready for use. Level files must
 * be written before open(), since the constructor reads them. What was stored is checked by
 * opening another session, or another Profiles, over the same folders.
 */
#include "core/session.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "core/campaign_player.h"
#include "core/level_descriptor.h"
#include "core/levels.h"
#include "core/profiles.h"
#include "fake_skin.h"
#include "foundation/log_capture.h"
#include "foundation/stream/file_stream.h"
#include "level_files_fixture.h"
#include "stored_bytes.h"
#include "testkit/failing_file_steps.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {
namespace {

namespace fs = std::filesystem;

struct LevelSpec {
  std::string folder;
  std::string id;
  std::vector<std::string> sub_level_ids;
};

// A levels folder, the graphics files its sub-levels name, and the data
// folders of one machine and one user, all in a temporary folder.
class SessionTest : public ::testing::Test {
 protected:
  // Each generated sub-level names g.xml, which in turn names f.xml, so both must be there before
  // a level is read. An empty frame is enough to load.
  SessionTest() {
    dir.write("graphics/g.xml", xml("<g><sub-level><settings><frame file='f.xml'/></settings></sub-level></g>"));
    dir.write("graphics/f.xml", "<f/>");
  }

  // Adds files without clearing old ones, so a test that writes a second set removes levels/
  // first. Ids go unescaped into single-quoted attributes and must not hold quotes or markup.
  void write_levels(const std::vector<LevelSpec>& levels) {
    for (const LevelSpec& level : levels) {
      // Collects the attributes of the sub-levels element. Two ids give " sub-level0-file='s0.xml'
      // sub-level1-file='s1.xml'"; the leading space parts the first one from the tag name.
      std::string files;
      for (std::size_t i = 0; i < level.sub_level_ids.size(); ++i) {
        const std::string file = "s" + std::to_string(i) + ".xml";
        files += " sub-level" + std::to_string(i) + "-file='" + file + "'";
        dir.write("levels/" + level.folder + "/" + file,
                  xml("<s><sub-level id='" + level.sub_level_ids[i] + "' graphics_settings='g.xml'/></s>"));
      }
      dir.write("levels/" + level.folder + "/level_description.xml",
                xml("<d><level id='" + level.id + "'><sub-levels" + files + "/></level></d>"));
    }
  }

  SessionFolders folders() const { return {dir / "levels", dir / "graphics", dir / "machine/", dir / "user/"}; }

  // Each call builds a new session over the same folders, so a second one finds the stored data of
  // the first through the files.
  std::unique_ptr<SingleSession> open() { return std::make_unique<SingleSession>(profiles, folders()); }

  // The folder and the profiles outlive the session held by the derived fixture, because derived
  // members are destroyed first.
  nurax::test::TempDir dir;
  Profiles profiles;
};

// error_of gives the text of the thrown error, or "no error" when nothing is thrown.
TEST_F(SessionTest, TheLevelsInvariantNamesTheFirstFault) {
  // Empty ids are reported before repeated ones: the last case also has L2 twice, yet the empty
  // sub-level id is what gets named. The message carries the level's id, or its index when that id
  // is empty, hence "level: 1" for the second level. Its count of 2 is the empty level id plus one
  // empty sub-level id.
  const struct {
    const char* name;
    std::vector<LevelSpec> levels;
    const char* error;
  } cases[] = {
      {"unique", {{"a", "L1", {"S1", "S2"}}, {"b", "L2", {"S3"}}}, "no error"},
      {"two levels", {{"a", "L", {"S1"}}, {"b", "L", {"S2"}}}, "Guid L duplicated"},
      {"sub-level as its level", {{"a", "L1", {"S1", "L1"}}}, "Guid L1 duplicated"},
      {"sub-levels of two levels", {{"a", "L1", {"S"}}, {"b", "L2", {"S"}}}, "Guid S duplicated"},
      {"empty ids", {{"a", "L1", {"S1"}}, {"b", "", {"S2", ""}}}, "Found 2 error(s) during loading level: 1"},
      {"empty sub-level id",
       {{"a", "L1", {"S1"}}, {"b", "L2", {""}}, {"c", "L2", {"S2"}}},
       "Found 1 error(s) during loading level: L2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder. Without this the third case, which writes only folder a, would
    // also load folder b of the second.
    fs::remove_all(dir.path() / "levels");
    write_levels(c.levels);
    EXPECT_EQ(error_of([&] { open(); }), c.error);
  }
}

TEST_F(SessionTest, TheInvariantLogsItsSteps) {
  // No id is empty, so the check passes its first step and fails in the second; both step lines
  // are therefore logged.
  write_levels({{"a", "L", {"S"}}, {"b", "L", {"T"}}});
  nurax::test::LogCapture log(nurax::test::log_everything);
  EXPECT_EQ(error_of([&] { open(); }), "Guid L duplicated");
  const std::string text = log.text();
  // Each search starts where the previous line was found, so the lines must appear in this order.
  std::size_t at = 0;
  for (const char* line : {"[Core.Session_Impl_] Levels invariant check begin\n",
                           "[Core.Session_Impl_] Whether to check up all levels have guids\n",
                           "[Core.Session_Impl_] Whether to check up guids of levels and sub-levels are unique\n"}) {
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << text;
  }
  EXPECT_NE(text.find("nurax::ob::core::Session_Impl_::check_levels_invariant"), std::string::npos) << text;

  // The closing line is looked for after a run that passes, with a single level whose ids differ.
  fs::remove_all(dir.path() / "levels");
  write_levels({{"a", "L", {"S"}}});
  open();
  EXPECT_NE(log.text().find("[Core.Session_Impl_] Levels invariant check end\n"), std::string::npos);
}

// The campaign the tests below count on: level 0 is L1 with S1 and S2, level 1 is L2 with S3.
class OpenSession : public SessionTest {
 protected:
  OpenSession() {
    write_levels({{"a", "L1", {"S1", "S2"}}, {"b", "L2", {"S3"}}});
    // Opening the store does not create its file; a test below relies on the file being absent
    // until a profile is chosen.
    profiles.open(dir / "user/saves/profiles.dat");
    session = open();
  }

  // A pointer, because the session can be built only after the constructor's body has written the
  // levels.
  std::unique_ptr<SingleSession> session;
};

TEST_F(OpenSession, LevelsAreReachable) {
  EXPECT_EQ(session->levels().count(), 2u);
  EXPECT_EQ(session->level(1).id(), "L2");
  // Index 2 is one past the last level and throws.
  EXPECT_EQ(error_of([&] { session->level(2); }), "Attempt to take non-existent level");
}

TEST_F(OpenSession, ChoosingAProfileGivesItCampaignStateAndSavesOnce) {
  const auto ann = boost::make_shared<Profile>("ann of set_profile");
  profiles.add(ann);
  const std::string store = dir / "user/saves/profiles.dat";
  ASSERT_FALSE(fs::exists(store));

  // Time gathered before the choice must not pass to the chosen player: set_profile takes the 3
  // seconds back to 0.
  session->add_play_time(3.0f);
  session->set_profile(ann);
  EXPECT_EQ(session->play_time(), 0.0f);
  EXPECT_TRUE(session->has_profile());
  EXPECT_TRUE(ann->has_campaign_player());
  EXPECT_TRUE(fs::exists(store));
  EXPECT_EQ(session->last_profile_name(), "ann of set_profile");
  EXPECT_EQ(lark::Config::user().get_string("profiles/@last_logged"), "ann of set_profile");

  // A profile that has its state is not saved again.
  fs::remove(store);
  // With the store file removed, a second save would show as the file coming back. The state is
  // kept here to prove that choosing again does not replace it.
  const auto player = ann->property<CampaignPlayer>();
  session->set_profile(ann);
  EXPECT_FALSE(fs::exists(store));
  EXPECT_EQ(ann->property<CampaignPlayer>(), player);

  // An empty profile clears the choice and keeps the remembered name.
  session->set_profile(nullptr);
  EXPECT_FALSE(session->has_profile());
  EXPECT_EQ(session->last_profile_name(), "ann of set_profile");
}

// add_play_time returns the running total, so adding 0 just reads it. Clearing the profile keeps
// the total at 2.5, while choosing one resets it, even when it is the same profile as before.
TEST_F(OpenSession, PlayTime) {
  const auto bob = boost::make_shared<Profile>("bob");
  session->set_profile(bob);
  EXPECT_EQ(session->add_play_time(2.5f), 2.5f);
  EXPECT_EQ(session->add_play_time(0.0f), 2.5f);
  session->clear_profile();
  EXPECT_FALSE(session->has_profile());
  EXPECT_EQ(session->play_time(), 2.5f);
  session->set_profile(bob);
  EXPECT_EQ(session->play_time(), 0.0f);
}

TEST_F(OpenSession, BestResultsLiveInTheMachineWideFile) {
  // Both calls return first place: 500 enters an empty table, then 700 goes above it.
  EXPECT_EQ(session->add_result(ResultEntry("ann", boost::make_shared<ScoreLevelResult>(500, Stage(1, 0)))), 1);
  EXPECT_EQ(session->add_result(ResultEntry("bob", boost::make_shared<ScoreLevelResult>(700, Stage(1, 1)))), 1);
  EXPECT_TRUE(fs::exists(dir.path() / "machine/saves/results.bin"));

  // The first session is still open, so the results must reach the file when they are added, not
  // when a session closes.
  const auto reopened = open();
  const std::vector<ResultEntry> rows = reopened->best_results(10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name(), "bob");
  reopened->clear_results();
  EXPECT_TRUE(reopened->best_results(10).empty());
  // A third session proves that clearing emptied the file as well as the table in memory.
  EXPECT_TRUE(open()->best_results(10).empty());
}

TEST_F(OpenSession, DefaultResultsComeFromTheSkinUpToTheFirstRowWithoutScore) {
  FakeSkin skin;
  // Only player2 has a score. The rows are read from player1 on, so the list ends at once and
  // nothing is added.
  skin.attributes["menu/best-results/default/player2"]["score"] = "200";
  session->add_default_results(skin);
  EXPECT_TRUE(session->best_results(10).empty());

  skin.attributes["menu/best-results/default/player1"]["score"] = "100";
  skin.texts["menu/best-results/default/player1"] = "Ann";
  skin.texts["menu/best-results/default/player2"] = "Bob";
  // player3 is missing, so this row is never reached and two results remain, the higher score
  // first.
  skin.attributes["menu/best-results/default/player4"]["score"] = "400";
  session->add_default_results(skin);
  const std::vector<ResultEntry> rows = session->best_results(10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name(), "Bob");
  EXPECT_EQ(dynamic_cast<const ScoreLevelResult&>(*rows[1].result()).score(), 100);
  // The skin gives no stage, so a default result carries the default one.
  EXPECT_EQ(dynamic_cast<const ScoreLevelResult&>(*rows[1].result()).stage(), Stage());
}

TEST_F(OpenSession, TheSavedGameIsNamedByThePlayerAndTheMode) {
  EXPECT_FALSE(session->has_saved_game());
  const auto ann = boost::make_shared<Profile>("ann");
  session->set_profile(ann);
  const std::string path = session->saved_game_path();
  // The returned path holds a backslash, while the file below is written with a forward slash; the
  // session must find it all the same.
  const std::string folder = dir / "user/saves\\autosave/";
  ASSERT_EQ(path.substr(0, folder.size()), folder);
  EXPECT_TRUE(is_saved_game_id(path.substr(folder.size())));
  // The id is made once: asking again must give the same path, or a saved game would be lost from
  // sight.
  EXPECT_EQ(session->saved_game_path(), path);

  EXPECT_FALSE(session->has_saved_game());
  dir.write("user/saves/autosave/" + path.substr(folder.size()), "saved");
  EXPECT_TRUE(session->has_saved_game());
  session->delete_saved_game();
  EXPECT_FALSE(session->has_saved_game());
  session->delete_saved_game();  // nothing left to delete

  ann->property<CampaignPlayer>()->set_mode(single_mode);
  // Single mode appends S to the same id, so each of the two modes has its own file.
  EXPECT_EQ(session->saved_game_path(), path + "S");
}

// The id names the file in the autosave folder: a crash must not leave
// the file without the player's link to it.
TEST_F(OpenSession, ASavedGameIdMadeForThePathIsStoredWithTheProfilesAtOnce) {
  const auto ann = boost::make_shared<Profile>("ann");
  profiles.add(ann);
  session->set_profile(ann);
  // Asking for a saved game needs its path, so the id must exist after this call although no game
  // was saved.
  EXPECT_FALSE(session->has_saved_game());
  const std::string id = ann->property<CampaignPlayer>()->saved_game_id();
  ASSERT_TRUE(is_saved_game_id(id));

  // A separate Profiles reads the file itself, so it cannot see an id that lives only in memory.
  Profiles stored;
  stored.open(dir / "user/saves/profiles.dat");
  ASSERT_TRUE(stored.contains("ann"));
  EXPECT_EQ(stored.find("ann")->property<CampaignPlayer>()->saved_game_id(), id);
}

// The time is the same for all; the chain count and the name tell one set of records from another.
Records statistics(std::uint32_t chains, const std::string& name) {
  Records records;
  records.update_time(1.5f);
  records.chain_num().value = chains;
  records.set_player_name(name);
  return records;
}

TEST_F(OpenSession, StatisticsSurviveTheStatsFile) {
  // No file has been saved yet, so loading reports false; asking for an unknown sub-level gives
  // empty records instead of an error.
  EXPECT_FALSE(session->load_stats_file());
  EXPECT_FALSE(session->sub_level_records("never").has_data());
  session->records() = statistics(9, "best");
  session->sub_level_records("S1") = statistics(4, "ann");
  session->sub_level_records("S3") = statistics(6, "bob");
  ASSERT_TRUE(session->save_stats_file());
  ASSERT_EQ(session->stats_file_path(), dir / "machine/saves\\stats.dat");
  // The intact bytes, cut short and later put back by the steps below.
  const std::string bytes = dir.read("machine/saves/stats.dat");

  const auto reopened = open();
  EXPECT_TRUE(reopened->load_stats_file());
  EXPECT_EQ(reopened->records(), statistics(9, "best"));
  EXPECT_EQ(reopened->sub_level_records("S3"), statistics(6, "bob"));
  EXPECT_EQ(reopened->sub_level_records("never"), Records());

  // A body whose count promises more entries than are there keeps the
  // entries read.
  dir.write("machine/saves/stats.dat", bytes.substr(0, bytes.size() - 20));
  // The file has lost its last 20 bytes. Loading reports false, yet the overall records and those
  // of S1 are kept.
  const auto damaged = open();
  EXPECT_FALSE(damaged->load_stats_file());
  EXPECT_EQ(damaged->records(), statistics(9, "best"));
  EXPECT_EQ(damaged->sub_level_records("S1"), statistics(4, "ann"));
  // It is kept aside before the next save replaces it.
  EXPECT_TRUE(damaged->save_stats_file());
  EXPECT_EQ(dir.read("machine/saves/stats.dat.damaged"), bytes.substr(0, bytes.size() - 20));

  // A file of an earlier run.
  std::filesystem::copy_file(nurax::test::source_dir() / "tests/core/fixtures/stats.dat",
                             dir.path() / "machine/saves/stats.dat", std::filesystem::copy_options::overwrite_existing);
  const auto earlier = open();
  EXPECT_TRUE(earlier->load_stats_file());
  EXPECT_EQ(earlier->records().chain_num().value, 7u);
  EXPECT_EQ(earlier->records().chain_num().player_name, "ann");
  EXPECT_EQ(earlier->sub_level_records("S1"), earlier->records());
  EXPECT_TRUE(earlier->sub_level_records("S2").has_data());

  // A file that cannot be read is never replaced.
  dir.write("machine/saves/stats.dat", bytes);
  nurax::test::UnreadableFiles unreadable("stats.dat", nurax::test::UnreadableFiles::At::read);
  SessionFolders failing = folders();
  // The session gets a pointer to the failing steps, so they are declared before it and outlive
  // it.
  failing.steps = &unreadable;
  SingleSession unread(profiles, failing);
  EXPECT_FALSE(unread.load_stats_file());
  EXPECT_EQ(unread.records(), Records());
  // Unlike the damaged file, which may be replaced once a copy is kept, this one blocks saving:
  // memory holds only empty records, and writing them would wipe out good data.
  EXPECT_FALSE(unread.save_stats_file());
  EXPECT_EQ(dir.read("machine/saves/stats.dat"), bytes);
}

}  // namespace
}  // namespace nurax::ob::core::test
