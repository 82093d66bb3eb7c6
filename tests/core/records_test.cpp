/*
 * Checks the table of best values kept for a player: eleven counts and one time, each with the
 * stage and the name of its holder. The tests merge tables entry by entry, count from start
 * values, write and read the binary form, and seed a table from XML defaults. Whether a table has
 * data steers merging: an empty one takes the other whole, while one with data compares each entry
 * and keeps its own on a tie.
 */
#include "core/records.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "config/xml_value_map.h"
#include "fake_skin.h"
#include "stored_bytes.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core::test {
namespace {

// Comparisons with it are false, even with itself, which the merge cases for the time rely on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A table holding data, every entry at `stage` by `name`.
Records table(const std::string& name, const Stage& stage) {
  Records records;
  // Gives the table data, with zero time spent. Without data merge() would take the other table
  // whole and the cases below would compare nothing.
  records.update_time(0.0f);
  records.set_player_name(name);
  records.set_stage(stage);
  return records;
}

// One entry's value in each of two tables, and whether the second replaces the first. A double
// holds every 32-bit count exactly as well as the fractions and nan needed for the time.
struct MergeCase {
  int index;  // 0 to 10 a count, 11 the time
  double mine;
  double theirs;
  bool theirs_wins;
};

void set_value(Records& records, int index, double value) {
  // The index one past the last count stands for the time. A nan belongs there only, since
  // converting it to an unsigned count is undefined.
  if (index == Records::count_entries) {
    records.time_expend().value = static_cast<float>(value);
  } else {
    records.entry(static_cast<Records::Index>(index)).value = static_cast<std::uint32_t>(value);
  }
}

TEST(RecordsMerge, BetterValuesWinAndTiesKeepTheHolder) {
  const double most = std::numeric_limits<std::uint32_t>::max();
  std::vector<MergeCase> cases;
  // For these counts the higher value wins, so 6 replaces 5, while 5 and 4 do not.
  for (int i = 0; i < Records::lifes_expend_index; ++i) {
    cases.push_back({i, 5, 6, true});
    cases.push_back({i, 5, 5, false});
    cases.push_back({i, 5, 4, false});
  }
  cases.push_back({Records::chain_num_index, 5, most, true});  // counts compare unsigned
  // For lifes_expend and the time the lower value wins. Zero counts as a real value and beats 5;
  // it is not taken as unset.
  cases.push_back({Records::lifes_expend_index, 5, 4, true});
  cases.push_back({Records::lifes_expend_index, 5, 0, true});
  cases.push_back({Records::lifes_expend_index, 5, 5, false});
  cases.push_back({Records::lifes_expend_index, 5, 6, false});
  cases.push_back({Records::count_entries, 5.0, 4.5, true});
  cases.push_back({Records::count_entries, 5.0, 0.0, true});
  cases.push_back({Records::count_entries, 5.0, 5.0, false});
  // A nan loses as the newcomer and yet is not replaced as the holder, because neither comparison
  // comes out true.
  cases.push_back({Records::count_entries, 5.0, nan, false});
  cases.push_back({Records::count_entries, nan, 4.0, false});

  for (const MergeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "entry " << c.index << ": " << c.mine << " vs " << c.theirs);
    // The tables differ in name, stage and start coins, so a merge that takes too much shows. All
    // entries but the one under test are 0 in both, a tie that must leave "old" in place.
    Records best = table("old", Stage(1, 1));
    best.set_start_coins(7);
    Records stage = table("new", Stage(2, 3));
    stage.set_start_coins(9);
    set_value(best, c.index, c.mine);
    set_value(stage, c.index, c.theirs);
    // Copied after the values are set, as merge() changes best in place.
    const Records before = best;
    best.merge(stage);

    // Starts from the old table and takes at most one entry, with its value, stage and name
    // together. The start coins stay 7, not 9.
    Records expected = before;
    if (c.theirs_wins) {
      if (c.index == Records::count_entries) {
        expected.time_expend() = stage.time_expend();
      } else {
        const auto index = static_cast<Records::Index>(c.index);
        expected.entry(index) = stage.entry(index);
      }
    }
    // A nan is not equal to itself, so comparing whole tables would fail even if nothing had
    // changed. The holder's name shows that the entry stayed.
    if (std::isnan(c.mine)) {
      EXPECT_EQ(best.time_expend().player_name, "old");
    } else {
      EXPECT_EQ(best, expected);
    }
  }
}

TEST(RecordsMerge, AnEmptyTableTakesTheOtherWhole) {
  Records other;  // holds no data either
  other.set_start_coins(3);
  other.set_start_score(40);
  other.set_time_base(2.5f);
  other.chain_num().value = 9;
  other.set_player_name("ann");

  Records empty;
  // The values, name and start values all come over although neither table has data, and merging
  // does not make the result count as having any.
  empty.merge(other);
  EXPECT_EQ(empty, other);
  EXPECT_FALSE(empty.has_data());
}

TEST(RecordsCounting, DifferencesAndTime) {
  Records records;
  records.set_start_coins(10);
  records.set_coins(4);
  // 4 coins after a start of 10 is a difference of -6, which the unsigned count stores as
  // 4294967290.
  EXPECT_EQ(records.coins_num().value, static_cast<std::uint32_t>(-6));
  records.set_start_score(100);
  records.set_score(350);
  EXPECT_EQ(records.score().value, 250u);

  records.raise_chain_max(7);
  records.raise_chain_max(3);
  EXPECT_EQ(records.chain_max().value, 7u);

  // Each update adds the time since the base and moves the base on: from 1 to 4 adds 3, and the
  // second call at 4 adds 0. Repeating a call therefore counts no time twice.
  records.set_time_base(1.0f);
  records.update_time(4.0f);
  records.update_time(4.0f);
  EXPECT_TRUE(records.has_data());
  EXPECT_FLOAT_EQ(records.time_expend().value, 3.0f);
  EXPECT_FLOAT_EQ(records.time_base(), 4.0f);

  records.clear();
  EXPECT_EQ(records, Records());
}

TEST(RecordsStream, RoundTripKeepsEveryField) {
  Records records = table("ann", Stage(2, 4));
  // Every entry gets its own value, stage and name, so swapped entries cannot pass: the first
  // holds 1000, Stage(0, 1) and "pa", the last 1010, Stage(10, 11) and "pk".
  for (int i = 0; i < Records::count_entries; ++i) {
    Records::Entry& entry = records.entry(static_cast<Records::Index>(i));
    entry.value = 1000u + static_cast<std::uint32_t>(i);
    entry.stage = Stage(i, i + 1);
    entry.player_name = std::string("p") + static_cast<char>('a' + i);
  }
  records.time_expend() = {12.25f, Stage(7, 8), "timer"};
  records.set_start_coins(-3);
  records.set_start_score(77);
  records.set_time_base(9.5f);

  const std::string bytes = written([&](io::OStream& out) { write_records(out, records); });
  // Versions and has_data, 11 entries of 1 + 4 + 12 + 4 + 2 bytes, the time
  // entry with a 5-byte name, then 12 bytes of start values.
  EXPECT_EQ(bytes.size(), 2u + 11u * 23u + 26u + 12u);
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\0\1", 2));

  BytesIn in(bytes);
  // Filled beforehand, so that a field the reader skips keeps its junk and fails the comparison.
  Records read = table("junk", Stage(5, 5));
  read_records(in.in(), read);
  EXPECT_TRUE(in.in().good());
  EXPECT_TRUE(in.consumed_all());
  EXPECT_EQ(read, records);
}

TEST(RecordsStream, AShortBodyKeepsWhatWasRead) {
  Records records = table("ann", Stage(1, 1));
  records.chain_num().value = 5;
  records.combo_num().value = 6;
  const std::string bytes = written([&](io::OStream& out) { write_records(out, records); });

  // The first 2 bytes and an entry of 1 + 4 + 12 + 4 + 3, with the name "ann", end at byte 26.
  // That leaves 4 bytes of the second entry, too few for its value 6 to arrive.
  BytesIn in(bytes.substr(0, 30));  // through the first entry and part of the second
  Records read;
  read_records(in.in(), read);
  EXPECT_FALSE(in.in().good());
  EXPECT_EQ(read.chain_num(), records.chain_num());
  EXPECT_EQ(read.combo_num().value, 0u);
}

// Loads defaults from XML written to a temporary file, with a fake skin that supplies the texts
// for holder names.
class RecordsDefaults : public ::testing::Test {
 protected:
  lark::XmlValueMap load(const std::string& body) {
    dir.write("records.xml", "<records>" + body + "</records>");
    lark::XmlValueMap map;
    // An EXPECT, since an ASSERT can be used only in a function that returns void.
    EXPECT_TRUE(map.load((dir / "records.xml").c_str()));
    return map;
  }

  nurax::test::TempDir dir;
  FakeSkin skin;
};

TEST_F(RecordsDefaults, FillsTheHolderOfTheSubLevel) {
  // The holder's name is a text looked up by this prefix plus the name attribute, not the
  // attribute itself.
  skin.texts["menu/best-results/default/pro"] = "Professor";
  const lark::XmlValueMap map =
      load(R"(<sub_level_0_2 name="pro" chain_num="3" combo_num="4" indirect_num="5" sniper_num="6" )"
           R"(coins_num="7" words_num="8" chain_max="9" combo_max="10" indirect_max="11" )"
           R"(score="12000" lifes_expend="1" time_expend="61.5"/>)");
  Records records;
  // Must survive loading, and must not be taken off the score either: 12000 is stored as it
  // stands.
  records.set_start_score(55);
  records.load_defaults(map, Stage(0, 2), skin);

  EXPECT_TRUE(records.has_data());
  // The element sub_level_0_2 counts from 0, as does the Stage passed in, while the entries hold
  // Stage(1, 3), counted from 1.
  for (int i = 0; i < Records::count_entries; ++i) {
    const Records::Entry& entry = records.entry(static_cast<Records::Index>(i));
    EXPECT_EQ(entry.stage, Stage(1, 3));
    EXPECT_EQ(entry.player_name, "Professor");
  }
  EXPECT_EQ(records.chain_num().value, 3u);
  EXPECT_EQ(records.indirect_max().value, 11u);
  EXPECT_EQ(records.score().value, 12000u);
  EXPECT_EQ(records.lifes_expend().value, 1u);
  EXPECT_FLOAT_EQ(records.time_expend().value, 61.5f);
  EXPECT_EQ(records.time_expend().player_name, "Professor");
  EXPECT_EQ(records.start_score(), 55);

  // Seeding the same defaults again changes nothing.
  Records best;
  // The first merge fills an empty table whole; the second finds ties throughout, and ties keep
  // the holder.
  best.merge(records);
  const Records seeded = best;
  best.merge(records);
  EXPECT_EQ(best, seeded);
}

TEST_F(RecordsDefaults, AMissingSubLevelGivesZerosWithData) {
  const lark::XmlValueMap map = load(R"(<sub_level_0_0 name="pro" score="5"/>)");
  Records records;
  records.load_defaults(map, Stage(0, 0), skin);
  EXPECT_EQ(records.score().stage, Stage(1, 1));

  Records missing;
  // The map has no element for this stage. The zeros still count as data, and with no name to
  // append, the lookup key itself ends up as the holder's name.
  missing.load_defaults(map, Stage(3, 1), skin);
  EXPECT_TRUE(missing.has_data());
  EXPECT_EQ(missing.score().value, 0u);
  EXPECT_EQ(missing.score().player_name, "menu/best-results/default/");
  EXPECT_EQ(missing.chain_num().stage, Stage(4, 2));
}

TEST_F(RecordsDefaults, AValueThatIsNoNumberRaises) {
  const lark::XmlValueMap map = load(R"(<sub_level_0_0 name="pro" score="lots"/>)");
  Records records;
  // The XML loads well, since its syntax is right; the text "lots" is refused only when the score
  // is turned into a number.
  EXPECT_THROW(records.load_defaults(map, Stage(0, 0), skin), std::exception);
}

}  // namespace
}  // namespace nurax::ob::core::test
