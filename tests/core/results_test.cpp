/*
 * Checks the high score tables, which are kept best first under a string id and stored together in
 * one file. Rows go in through add(), which answers a place counted from 1, cuts the table to its
 * limit and writes the file at once; a second manager on the same path then shows what was stored.
 * Other tests cut the file, build it by hand or make its steps fail, and look at what load()
 * keeps. A failed save does not throw here: add() still answers the place, and the old file stays.
 */
#include "core/results_manager.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/profile.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/save_notice.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "platform/app_data_folders.h"
#include "stored_bytes.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {
namespace {

// The stored fixture uses this id too, so changing it here would make the test that reads the
// fixture find no rows.
constexpr const char* table_id = "A7CCE641-3829-4cbb-B7FA-0FEA98260907";

ResultEntry row(const std::string& name, std::int32_t score) {
  return ResultEntry(name, boost::make_shared<ScoreLevelResult>(score, Stage(1, 2)));
}

// Casting to a reference throws bad_cast for a result of another class, so a wrong row fails the
// test instead of giving a false score.
std::int32_t score_of(const ResultEntry& entry) {
  return dynamic_cast<const ScoreLevelResult&>(*entry.result()).score();
}

// The default of 100 is more than any table here holds, so it asks for all the rows.
std::vector<std::int32_t> scores(const ResultsManager& results, std::uint32_t n = 100) {
  std::vector<std::int32_t> out;
  for (const ResultEntry& entry : results.top(table_id, n)) out.push_back(score_of(entry));
  return out;
}

std::vector<std::string> names(const ResultsManager& results) {
  std::vector<std::string> out;
  for (const ResultEntry& entry : results.top(table_id, 100)) out.push_back(entry.name());
  return out;
}

// Each test gets an empty folder, and the saves folder in it appears with the first save.
class Results : public ::testing::Test {
 protected:
  std::string path() const { return dir / "saves/results.bin"; }

  // A table of ten rows of the given scores.
  void fill(ResultsManager& results, const std::vector<std::int32_t>& values) {
    // Rows are named after their score, such as "r300", and added in the order given, each add()
    // saving the file.
    for (std::int32_t value : values) results.add(table_id, row("r" + std::to_string(value), value));
  }

  nurax::test::TempDir dir;
};

TEST_F(Results, RowsAreKeptBestFirstAndTheirPlaceIsAnswered) {
  ResultsManager results(path(), 10);
  EXPECT_EQ(results.add(table_id, row("a", 100)), 1);
  EXPECT_EQ(results.add(table_id, row("b", 300)), 1);
  // 200 falls between 300 and 100 and so takes place 2.
  EXPECT_EQ(results.add(table_id, row("c", 200)), 2);
  EXPECT_EQ(scores(results), (std::vector<std::int32_t>{300, 200, 100}));
  EXPECT_EQ(results.top(table_id, 2).size(), 2u);
  // An id that was never added gives an empty list, not an error.
  EXPECT_TRUE(results.top("other", 3).empty());
}

TEST_F(Results, AFullTableDropsItsWorstRows) {
  ResultsManager results(path(), 10);
  fill(results, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});

  // The answer 0 means that the row did not make it into the table: ten rows are better and the
  // limit is 10.
  EXPECT_EQ(results.add(table_id, row("low", 50)), 0);
  EXPECT_EQ(scores(results), (std::vector<std::int32_t>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));

  // Five rows, from 1000 to 600, are better than 550, so its place is 6. The table is full, and
  // the row with 100 drops out.
  EXPECT_EQ(results.add(table_id, row("mid", 550)), 6);
  EXPECT_EQ(scores(results), (std::vector<std::int32_t>{1000, 900, 800, 700, 600, 550, 500, 400, 300, 200}));
}

TEST_F(Results, AnEqualRowGoesLastAndMayBeDroppedAtOnce) {
  ResultsManager results(path(), 10);
  fill(results, std::vector<std::int32_t>(10, 500));
  // The place comes from the rows that are strictly better, here none, so the answer is 1. The row
  // itself goes behind its ten equals and is cut off as the eleventh, so a place above 0 does not
  // prove that a row was kept.
  EXPECT_EQ(results.add(table_id, row("late", 500)), 1);
  const std::vector<std::string> kept = names(results);
  EXPECT_EQ(kept.size(), 10u);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "late"), 0);
}

TEST_F(Results, TiesKeepTheirOrderAcrossSaveAndLoad) {
  {
    // The block destroys this manager before another opens the same file.
    ResultsManager results(path(), 10);
    results.add(table_id, row("first", 100));
    results.add(table_id, row("second", 100));
    results.add(table_id, row("top", 200));
    results.add(table_id, row("third", 100));
  }
  // No load() is called: a new manager shows the stored rows by itself. The three rows of 100 must
  // come back in the order they were added, behind the 200.
  ResultsManager again(path(), 10);
  EXPECT_EQ(names(again), (std::vector<std::string>{"top", "first", "second", "third"}));
  const ResultEntry best = again.top(table_id, 1).at(0);
  EXPECT_EQ(dynamic_cast<const ScoreLevelResult&>(*best.result()).stage(), Stage(1, 2));
}

TEST_F(Results, ALongerStoredTableLoadsWholeAndIsCutByTheNextAddition) {
  {
    // A wider limit is the way to get more than ten rows into the file.
    ResultsManager wide(path(), 20);
    fill(wide, {120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  }
  ResultsManager results(path(), 10);
  EXPECT_EQ(scores(results).size(), 12u);
  // The table would have 13 rows with this one, the worst of all. Cutting to 10 drops 5, 10 and
  // 20, so one addition can remove several rows.
  results.add(table_id, row("new", 5));
  EXPECT_EQ(scores(results).size(), 10u);
}

TEST_F(Results, AMissingFileGivesEmptyTablesAndTheFirstAdditionCreatesIt) {
  ResultsManager results(path(), 10);
  // A missing file makes load() answer false, and asking must not create it.
  EXPECT_FALSE(results.load());
  EXPECT_FALSE(std::filesystem::exists(path()));
  results.add(table_id, row("a", 1));
  EXPECT_TRUE(std::filesystem::exists(path()));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "saves"), std::filesystem::directory_iterator()),
            1);
}

TEST_F(Results, ClearingRemovesEveryTableFromTheFile) {
  {
    ResultsManager results(path(), 10);
    results.add(table_id, row("a", 1));
    results.add("other", row("b", 2));
    // True says that the cleared tables have also reached the file.
    EXPECT_TRUE(results.clear());
  }
  ResultsManager again(path(), 10);
  // True here, unlike for a missing file: clearing leaves a readable file without rows rather than
  // deleting it.
  EXPECT_TRUE(again.load());
  EXPECT_TRUE(again.top(table_id, 10).empty());
  EXPECT_TRUE(again.top("other", 10).empty());
}

TEST_F(Results, ATruncatedFileKeepsTheRowsBeforeTheCut) {
  {
    ResultsManager results(path(), 10);
    fill(results, {300, 200, 100});
  }
  const std::string bytes = dir.read("saves/results.bin");
  // The 10 bytes come off the last row, the one with 100.
  dir.write("saves/results.bin", bytes.substr(0, bytes.size() - 10));
  ResultsManager results(path(), 10);
  // False although rows were read: it tells that the file was not whole, not that the tables are
  // empty.
  EXPECT_FALSE(results.load());
  EXPECT_EQ(scores(results), (std::vector<std::int32_t>{300, 200}));

  // The cut file is kept aside by the next save, once.
  results.add(table_id, row("d", 50));
  EXPECT_EQ(dir.read("saves/results.bin.damaged"), bytes.substr(0, bytes.size() - 10));
  // Puts a marker in place of the copy, so that a second copy made by the next save would be
  // noticed.
  dir.write("saves/results.bin.damaged", "first copy");
  results.add(table_id, row("e", 40));
  EXPECT_EQ(dir.read("saves/results.bin.damaged"), "first copy");
  // Read back by a new manager: the two rows before the cut and both additions are there, and the
  // lost 100 is not.
  EXPECT_EQ(scores(ResultsManager(path(), 10)), (std::vector<std::int32_t>{300, 200, 50, 40}));
}

TEST_F(Results, AStoredFileReadsBack) {
  const std::filesystem::path fixture = nurax::test::source_dir() / "tests/core/fixtures/results.bin";
  std::filesystem::create_directories(dir.path() / "saves");
  // The file is copied so that the save below writes to the temporary folder and not to the
  // fixture.
  std::filesystem::copy_file(fixture, path());
  ResultsManager results(path(), 10);
  EXPECT_TRUE(results.load());
  EXPECT_EQ(names(results), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(scores(results), (std::vector<std::int32_t>{1500, 900}));
  ASSERT_EQ(results.top("other", 10).size(), 1u);
  EXPECT_EQ(results.top("other", 10)[0].name(), "cid");
  // Written back byte for byte.
  const std::string stored = dir.read("saves/results.bin");
  // Saving without a change must give the same bytes, which pins the written format as well as the
  // reading of it.
  EXPECT_TRUE(results.save());
  EXPECT_EQ(dir.read("saves/results.bin"), stored);
}

TEST_F(Results, AFileThatCannotBeReadIsNeverReplaced) {
  {
    ResultsManager results(path(), 10);
    fill(results, {300, 200});
  }
  const std::string before = dir.read("saves/results.bin");
  nurax::test::UnreadableFiles unreadable("results.bin");
  ResultsManager results(path(), 10, &unreadable);
  EXPECT_TRUE(scores(results).empty());
  // The row takes its place in memory even though its save is refused.
  EXPECT_EQ(results.add(table_id, row("x", 100)), 1);
  EXPECT_FALSE(results.clear());
  EXPECT_EQ(dir.read("saves/results.bin"), before);
  // One entry in the folder means that the refused saves left neither a copy nor a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "saves"), std::filesystem::directory_iterator()),
            1);
}

// In the game's folders, the refused save is told as every store's is: the
// file that stands in the way is named, and the session is not saved.
TEST_F(Results, AFileNotReplacedInTheGameFolderIsToldAsTheFileInTheWay) {
  // The notice lasts longer than one test, so a failure told earlier could otherwise be found
  // here.
  save_notice().reset_for_test();
  // Must come before GetAppDataFolder() is asked, so that the path lies in the temporary folder.
  const nurax::test::ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  const std::string stored = Lark::GetAppDataFolder() + "saves/results.bin";
  {
    ResultsManager results(stored, 10);
    fill(results, {300});
  }
  nurax::test::UnreadableFiles unreadable("results.bin", nurax::test::UnreadableFiles::At::open, EACCES);
  ResultsManager results(stored, 10, &unreadable);
  // The failed save does not reach the caller as an exception; the notice is where it can be seen.
  results.add(table_id, row("x", 100));
  EXPECT_NE(save_notice().failed_in_session().find("the file '" + stored + "' could not be read whole"),
            std::string::npos);
  // Leaves no failure behind for the tests that run after this one.
  save_notice().reset_for_test();
}

// A result whose class the reading program may not know; it ranks below
// every score.
class StrangeResult : public LevelResultI {
 public:
  static constexpr const char* stream_name = "class test::StrangeResult";
  // Writes a single word, which load() reads back, so the record has the same length both ways.
  void save(io::OStream& out) const override { out.write_int32(std::int32_t{0}); }
  void load(io::IStream& in) override {
    std::int32_t version = 0;
    in.read_int32(version);
  }
  bool equals(const LevelResultI&) const override { return false; }
  // True against any other class and false against its own, so a row never ranks below itself, as
  // sorting requires.
  bool less(const LevelResultI& other) const override { return dynamic_cast<const StrangeResult*>(&other) == nullptr; }
};

TEST_F(Results, RowsWhoseResultCannotBeMadeAreLeftOut) {
  {
    // The class is registered only while this object lives. It ends with the block, so the manager
    // made below cannot create the result when it reads the name.
    Factory<StrangeResult> known_while_writing;
    ResultsManager results(path(), 10);
    results.add(table_id, row("a", 100));
    results.add(table_id, ResultEntry("strange", boost::make_shared<StrangeResult>()));
    results.add(table_id, row("b", 50));
  }
  ResultsManager results(path(), 10);
  // A class that is not known does not make the file damaged: the row is left out and load() still
  // answers true.
  EXPECT_TRUE(results.load());
  EXPECT_EQ(names(results), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Results, OnlyResultsAreTakenAsResults) {
  // A file whose second row names a profile where a result belongs.
  std::string error;
  ASSERT_TRUE(save_stream_file(
      path(),
      [](io::OStream& out) {
        // The layout by hand: a zero word, the number of tables, then for each its id and number
        // of rows. A row is a zero word, a name and a result object.
        out.write_int32(std::int32_t{0});
        out.write_int32(std::uint32_t{1});
        out.write_block(std::string(table_id));
        out.write_int32(std::uint32_t{3});
        out.write_int32(std::int32_t{0});
        out.write_block(std::string("good"));
        io::write_shared(out, boost::shared_ptr<LevelResultI>(boost::make_shared<ScoreLevelResult>(7, Stage())));
        out.write_int32(std::int32_t{0});
        out.write_block(std::string("bad"));
        // A profile can be written and created like any streamed object, but it is not a
        // LevelResultI, so the reader has to check the kind of what it made.
        io::write_shared(out, boost::make_shared<Profile>("intruder"));
        out.write_int32(std::int32_t{0});
        out.write_block(std::string("after"));
        io::write_shared(out, boost::shared_ptr<LevelResultI>(boost::make_shared<ScoreLevelResult>(9, Stage())));
      },
      error))
      << error;

  ResultsManager results(path(), 10);
  // Unlike a class that is not known, an object of the wrong kind ends the reading: the row
  // "after" is lost although its own bytes are whole.
  EXPECT_FALSE(results.load());
  EXPECT_EQ(names(results), (std::vector<std::string>{"good"}));
}

TEST_F(Results, AHugeRowCountInASmallFileEndsQuickly) {
  std::string error;
  ASSERT_TRUE(save_stream_file(
      path(),
      [](io::OStream& out) {
        // Both counts say 4294967280, and the file ends right after the second. The reader has to
        // stop at the first missing row; trusting the counts, it would loop or reserve memory for
        // billions.
        out.write_int32(std::int32_t{0});
        out.write_int32(std::uint32_t{0xFFFFFFF0u});
        out.write_block(std::string(table_id));
        out.write_int32(std::uint32_t{0xFFFFFFF0u});
      },
      error))
      << error;
  ResultsManager results(path(), 10);
  EXPECT_FALSE(results.load());
  EXPECT_TRUE(results.top(table_id, 10).empty());
}

// A result that cannot be written.
class UnsavableResult : public ScoreLevelResult {
 public:
  using ScoreLevelResult::ScoreLevelResult;
  // Fails in the middle of a save, once writing has begun, and not when the file is opened.
  void save(io::OStream&) const override { throw std::runtime_error("device full"); }
};

TEST_F(Results, AFailedSaveKeepsTheOldFile) {
  ResultsManager results(path(), 10);
  fill(results, {300, 200});
  const std::string before = dir.read("saves/results.bin");

  // 250 ranks between 300 and 200, and place 2 is answered even though the save fails.
  EXPECT_EQ(results.add(table_id, ResultEntry("x", boost::make_shared<UnsavableResult>(250, Stage()))), 2);
  EXPECT_EQ(dir.read("saves/results.bin"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "saves"), std::filesystem::directory_iterator()),
            1);
}

TEST_F(Results, ALeftoverTemporaryFileIsNeverFollowed) {
  dir.write("victim.txt", "precious");
  std::filesystem::create_directories(dir / "saves");
  // A save that wrote to this name as it stands would go through the link and overwrite
  // victim.txt.
  std::filesystem::create_symlink(dir / "victim.txt", dir / "saves/temp_results.dat");

  ResultsManager results(path(), 10);
  EXPECT_EQ(results.add(table_id, row("a", 1)), 1);
  EXPECT_EQ(dir.read("victim.txt"), "precious");
  ResultsManager again(path(), 10);
  // The leftover must not block the save either: the row has reached the real file.
  EXPECT_EQ(names(again), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace nurax::ob::core::test
