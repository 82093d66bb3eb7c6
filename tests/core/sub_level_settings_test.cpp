/*
 * Checks how SubLevelSettings is filled from the settings element of a sub-level document, and how
 * parse_speed_triple splits a speed text. The fixture's Map turns attributes and children into an
 * XML value map; Read loads it into a fresh object and expects success, while ReadError loads it
 * and hands back the text of the exception. Colors and Probabilities copy the lists out through
 * caller-owned buffers. Plain attributes must convert as a whole, while the parts of a speed
 * triple are read as far as they go.
 */
#include "core/sub_level_settings.h"

#include <vector>

#include <gtest/gtest.h>

#include "level_files_fixture.h"

namespace nurax::ob::core {
namespace {

using test::error_of;
using test::level_map;

class SubLevelSettingsRead : public ::testing::Test {
 protected:
  // Reads a sub-level file whose settings element carries the attributes and
  // holds the children.
  SubLevelSettings Read(const std::string& attributes, const std::string& children = "") {
    // EXPECT_TRUE does not end the function, so after a read that returns false the caller still
    // gets this object and its checks run on.
    SubLevelSettings settings;
    EXPECT_TRUE(settings.read(Map(attributes, children)));
    return settings;
  }
  std::string ReadError(const std::string& attributes, const std::string& children = "") {
    // The map is built outside the lambda, so an exception from making the file is not mistaken
    // for one from read().
    const lark::XmlValueMap map = Map(attributes, children);
    SubLevelSettings settings;
    return error_of([&] { settings.read(map); });
  }
  lark::XmlValueMap Map(const std::string& attributes, const std::string& children) {
    return level_map(dir, "sub_level.xml",
                     "<sub-level id=\"s\"><settings " + attributes + ">" + children + "</settings></sub-level>");
  }

  static std::vector<std::int32_t> Colors(const SubLevelSettings& settings) {
    // The count sizes the buffer and is also the capacity passed to colors(), whose result is the
    // number of entries written; an empty list passes capacity 0.
    std::vector<std::int32_t> colors(settings.color_count());
    EXPECT_EQ(settings.colors(colors.data(), settings.color_count()), settings.color_count());
    return colors;
  }
  static std::vector<SubLevelSettings::BonusProbability> Probabilities(const SubLevelSettings& settings) {
    std::vector<SubLevelSettings::BonusProbability> pairs(settings.bonus_probability_count());
    settings.bonus_probabilities(pairs.data(), settings.bonus_probability_count());
    return pairs;
  }

  nurax::test::TempDir dir;
};

// way1 leaves out most attributes and the third part of speed_forward, to show the defaults; way2
// is there to be ignored when num_ways is 2.
const char* const way_xml =
    "<way0_settings sequences_size='40' sequences_uniformity='3' sequences_dtime='30.5'"
    " bonus_increment_for_seqs='0.5' path_roll_out='250' path_for_next_sequence='150'>"
    "<speeds_sequences roll_out_braking='-300' speed_roll_out='300;300;400' speed_roll_in='0;600;500'"
    " speed_forward='0;45;300' speed_backward='0;60;-250' speed_go_back='0;250;-500'"
    " speed_bonus_slowing='0;15;200' speed_bonus_go_back='0;80;-300' speed_ostrel_region='0;150;400'/>"
    "</way0_settings>"
    "<way1_settings sequences_size='30'><speeds_sequences speed_forward='0;55'/></way1_settings>"
    "<way2_settings sequences_size='99'/>";

TEST_F(SubLevelSettingsRead, ReadsEveryFieldOfAFile) {
  const SubLevelSettings s = Read(
      "storage='3' num_rokul_for_bonus_min='12' num_rokul_for_bonus_max='20.5' num_rokul_for_coin_min='25'"
      " num_rokul_for_coin_max='40' num_conis_for_life='8' num_rokul_for_complete_level='120'"
      " time_block_shoot='1.5' num_ways='2'",
      "<sequence colors='red, green;blue  yellow'/>"
      // Kinds in file order other than bonus order; 0 and negatives add nothing.
      "<bonus-manager><probability coin='0.05' stop='-1' bomb='0' slowing='0.2' empty_type='0.1'/></bonus-manager>"
      "<contour_settings speed='1.5;abc;2'/>" +
          std::string(way_xml));

  EXPECT_EQ(s.storage(), 3);
  EXPECT_EQ(s.bonus_range(), SubLevelSettings::Range(12.0f, 20.5f));
  EXPECT_EQ(s.coin_range(), SubLevelSettings::Range(25.0f, 40.0f));
  EXPECT_EQ(s.coins_for_life(), 8);
  EXPECT_EQ(s.complete_level_count(), 120);
  EXPECT_EQ(s.time_block_shoot(), 1.5f);
  // Commas, semicolons and spaces separate names, and a run of them counts as one: the two spaces
  // before yellow add no entry.
  EXPECT_EQ(Colors(s), (std::vector<std::int32_t>{1, 2, 3, 4}));
  // Sorted by kind number: coin comes first in the file but is kind 12, so it follows empty_type
  // (0) and slowing (2).
  EXPECT_EQ(Probabilities(s), (std::vector<SubLevelSettings::BonusProbability>{{0, 0.1f}, {2, 0.2f}, {12, 0.05f}}));
  EXPECT_EQ(s.contour_speed(), logic::SpeedTriple(1.5f, 0.0f, 2.0f));

  // num_ways 2 reads way0 and way1 only, though way2 is there.
  ASSERT_EQ(s.way_count(), 2u);
  WaySettings way0;
  way0.sequences_size = 40;
  way0.sequences_uniformity = 3;
  way0.sequences_dtime = 30.5f;
  way0.bonus_increment_for_seqs = 0.5f;
  way0.path_roll_out = 250.0f;
  way0.path_for_next_sequence = 150.0f;
  way0.roll_out_braking = -300.0f;
  way0.speed_roll_out = {300.0f, 300.0f, 400.0f};
  way0.speed_roll_in = {0.0f, 600.0f, 500.0f};
  way0.speed_forward = {0.0f, 45.0f, 300.0f};
  way0.speed_backward = {0.0f, 60.0f, -250.0f};
  way0.speed_go_back = {0.0f, 250.0f, -500.0f};
  way0.speed_bonus_slowing = {0.0f, 15.0f, 200.0f};
  way0.speed_bonus_go_back = {0.0f, 80.0f, -300.0f};
  way0.speed_ostrel_region = {0.0f, 150.0f, 400.0f};
  EXPECT_EQ(s.way_settings(0), way0);
  // Starts from the defaults, so comparing the whole struct also proves that attributes missing
  // from way1 leave their fields alone; '0;55' gives 0 for its third part.
  WaySettings way1;
  way1.sequences_size = 30;
  way1.speed_forward = {0.0f, 55.0f, 0.0f};
  EXPECT_EQ(s.way_settings(1), way1);
  EXPECT_NE(error_of([&] { s.way_settings(2); }), "no error");
}

// An attribute that is absent reads as zero, but one present with empty text is an error, as
// num_conis_for_life='' shows in ValuesThatDoNotConvertStopTheRead.
TEST_F(SubLevelSettingsRead, AnEmptySettingsElementGivesZerosAndEmptyLists) {
  const SubLevelSettings s = Read("");
  EXPECT_EQ(s.storage(), 0);
  EXPECT_EQ(s.bonus_range(), SubLevelSettings::Range(0.0f, 0.0f));
  EXPECT_EQ(s.color_count(), 0u);
  EXPECT_EQ(s.bonus_probability_count(), 0u);
  EXPECT_EQ(s.contour_speed(), logic::SpeedTriple());
  EXPECT_EQ(s.way_count(), 0u);
}

// Names match by exact case and repeats are kept, so 'red,red' gives 1, 1. A text of separators
// alone gives an empty list.
TEST_F(SubLevelSettingsRead, ColourNames) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> colors;
  };
  const Case cases[] = {
      {"", {}},
      {" ;, ", {}},
      {"wild empty", {9, 0}},
      {"black,grey,purple,white,red,red", {5, 6, 7, 8, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Colors(Read("", std::string("<sequence colors='") + c.text + "'/>")), c.colors) << c.text;
  }
  EXPECT_EQ(ReadError("", "<sequence colors='red Red'/>"), "Invalid color 'Red'");
  EXPECT_EQ(ReadError("", "<sequence colors='red orange'/>"), "Invalid color 'orange'");
}

TEST(ParseSpeedTriple, ReadsEachPartAsFarAsItIsANumber) {
  struct Case {
    const char* text;
    logic::SpeedTriple triple;
  };
  // A part stops at the first character that no longer belongs to a number: '10x' gives 10, 'abc'
  // gives 0, '-2.5e1' gives -25. A fourth part is ignored.
  const Case cases[] = {
      {"1.5;abc;2", {1.5f, 0.0f, 2.0f}},
      {"3; 4;5", {3.0f, 4.0f, 5.0f}},
      {"-2.5e1;10x;+7", {-25.0f, 10.0f, 7.0f}},
      {"1;2;3;4", {1.0f, 2.0f, 3.0f}},
      // Missing parts read as 0, never past the text.
      {"", {0.0f, 0.0f, 0.0f}},
      {"7", {7.0f, 0.0f, 0.0f}},
      {"7;8", {7.0f, 8.0f, 0.0f}},
      {";;", {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_speed_triple(c.text), c.triple) << c.text;
}

TEST_F(SubLevelSettingsRead, ValuesThatDoNotConvertStopTheRead) {
  struct Case {
    const char* attributes;
    const char* children;
    const char* message;
  };
  // Unlike in a speed part, a trailing letter is fatal here: '12x' does not become 12. The message
  // names the target type and not the attribute, so the failure output adds the input.
  const Case cases[] = {
      {"storage='12x'", "", "Cannot convert value to Int"},
      {"num_conis_for_life=''", "", "Cannot convert value to Int"},
      {"num_rokul_for_bonus_min='abc'", "", "Cannot convert value to float"},
      {"num_ways='2.5'", "", "Cannot convert value to UInt"},
      {"", "<bonus-manager><probability letter='often'/></bonus-manager>", "Cannot convert value to float"},
      {"num_ways='1'", "<way0_settings sequences_size='4o'/>", "Cannot convert value to Int"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.attributes, c.children), c.message) << c.attributes << c.children;
}

TEST_F(SubLevelSettingsRead, WaysWithoutElementsTakeTheDefaultsUpToALimitOf64) {
  const SubLevelSettings two = Read("num_ways='2'", "<way0_settings sequences_size='7'/>");
  ASSERT_EQ(two.way_count(), 2u);
  EXPECT_EQ(two.way_settings(0).sequences_size, 7);
  EXPECT_EQ(two.way_settings(1), WaySettings{});
  EXPECT_EQ(Read("num_ways='64'").way_count(), 64u);

  struct Case {
    const char* num_ways;
    const char* count;
  };
  // A negative text wraps as every unsigned value does.
  for (const Case c : {Case{"65", "65"}, Case{"-1", "4294967295"}, Case{"4294967295", "4294967295"}}) {
    // The count in the message is the value after conversion, so '-1' and '4294967295' give the
    // same text.
    EXPECT_EQ(ReadError(std::string("num_ways='") + c.num_ways + "'"),
              std::string("Invalid num_ways ") + c.count + ": at most 64 ways")
        << c.num_ways;
  }
}

TEST_F(SubLevelSettingsRead, AFailedReadKeepsWhatWasThere) {
  SubLevelSettings settings;
  ASSERT_TRUE(settings.read(Map("storage='5'", "<sequence colors='red'/>")));
  const lark::XmlValueMap bad = Map("storage='6'", "<sequence colors='red pink'/>");
  EXPECT_EQ(error_of([&] { settings.read(bad); }), "Invalid color 'pink'");
  // storage='6' is valid on its own, yet the old 5 stays: a bad colour discards the whole read,
  // not just the list.
  EXPECT_EQ(settings.storage(), 5);
  EXPECT_EQ(settings.color_count(), 1u);
}

TEST_F(SubLevelSettingsRead, CopiesAreIndependentAndBufferCopiesStopAtTheCapacity) {
  const SubLevelSettings original = Read("storage='2'", "<sequence colors='red green blue'/>");
  SubLevelSettings copy;
  copy = original;
  EXPECT_EQ(Colors(copy), (std::vector<std::int32_t>{1, 2, 3}));
  copy = Read("storage='9'");
  EXPECT_EQ(original.storage(), 2);
  EXPECT_EQ(original.color_count(), 3u);

  std::int32_t two[2] = {0, 0};
  // The list holds three colours, but the result is the number written, 2, not the number
  // available.
  EXPECT_EQ(original.colors(two, 2), 2u);
  EXPECT_EQ(two[1], 2);
}

}  // namespace
}  // namespace nurax::ob::core
