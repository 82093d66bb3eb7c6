/*
 * Tests the loading of a levels folder, and the lookups in what was loaded, against real files.
 * The fixture's constructor lays down one graphics file with its frame, the Write helpers add
 * levels, and Load or LoadError then reads the disk, so a test must write its files first. A bad
 * sub-level stops the whole load with an exception whose exact text is compared, while a folder
 * without a description is passed over and a missing levels folder gives an empty database.
 */
#include "core/levels.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "level_files_fixture.h"

namespace nurax::ob::core {
namespace {

using test::error_of;
using test::xml;

// A levels folder in a temporary folder, with its graphics settings folder
// inside it (as the game ships them) holding one graphics file and its frame.
class LevelsFolder : public ::testing::Test {
 protected:
  LevelsFolder() {
    // The width of 800 here and the single sprite in the frame file below are the values the first
    // test reads back, so changing them breaks it.
    dir.write("levels/GraphicsSettings/g.xml",
              xml("<g><sub-level><settings desktop_lx='800'><frame file='f.xml'/></settings></sub-level></g>"));
    dir.write("levels/GraphicsSettings/f.xml", xml("<f><sub-level><sprites><sprite0 id='top.png'/></sprites>"
                                                   "</sub-level></f>"));
  }

  // A level folder whose description lists the files, as sub-level0-file,
  // sub-level1-file, ...
  void WriteLevel(const std::string& folder, const std::string& id, const std::vector<std::string>& files) {
    // For the files s0.xml and s1.xml this builds " sub-level0-file='s0.xml'
    // sub-level1-file='s1.xml'"; the leading space keeps each attribute apart from what stands
    // before it.
    std::string attributes;
    for (std::size_t i = 0; i < files.size(); ++i) {
      attributes += " sub-level" + std::to_string(i) + "-file='" + files[i] + "'";
    }
    WriteDescription(folder, "<level id='" + id + "'><sub-levels" + attributes + "/></level>");
  }
  // Writing to the same folder again replaces its description. The body goes through xml(), so an
  // apostrophe inside a value would end that value.
  void WriteDescription(const std::string& folder, const std::string& body) {
    dir.write("levels/" + folder + "/level_description.xml", xml("<d>" + body + "</d>"));
  }
  // A sub-level file at a path below the levels folder.
  void WriteSubLevel(const std::string& path, const std::string& id, const std::string& graphics = "g.xml",
                     const std::string& settings = "<settings storage='3'/>") {
    dir.write("levels/" + path, xml("<s><sub-level id='" + id + "' graphics_settings='" + graphics + "'>" + settings +
                                    "</sub-level></s>"));
  }
  // A level with sub-levels of the given ids in files s0.xml, s1.xml, ...
  void WriteSimpleLevel(const std::string& folder, const std::string& id, const std::vector<std::string>& sub_ids) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < sub_ids.size(); ++i) {
      files.push_back("s" + std::to_string(i) + ".xml");
      WriteSubLevel(folder + "/" + files.back(), sub_ids[i]);
    }
    WriteLevel(folder, id, files);
  }

  // Reads the folders anew on each call, so files written after it do not show in a database
  // already loaded.
  std::unique_ptr<Levels> Load() { return std::make_unique<Levels>(levels_dir(), graphics_dir()); }
  // Gives "no error" when the load succeeds, so a comparison with an expected message then fails
  // with readable text.
  std::string LoadError() {
    return error_of([&] { Load(); });
  }
  std::string levels_dir() const { return dir / "levels"; }
  std::string graphics_dir() const { return dir / "levels/GraphicsSettings"; }

  // GoogleTest builds a new fixture for each test, so no test sees the files of another.
  nurax::test::TempDir dir;
};

// The names are chosen so that the orders differ: by character code "B" comes before "a", without
// regard to case "a" comes first.
TEST_F(LevelsFolder, ReadsLevelFoldersInNameOrderWithoutRegardToCase) {
  WriteSimpleLevel("B", "level-B", {"b1"});
  WriteSimpleLevel("a", "level-a", {"a1", "a2"});
  // Neither of these may count as a level: c.xml is a file beside the level folders, and the
  // folder "empty" has no description. The count of 2 below proves both are skipped, as is
  // GraphicsSettings.
  dir.write("levels/c.xml", xml("<d><level id='file'><sub-levels/></level></d>"));
  dir.write("levels/empty/readme.txt", "not a level");

  const auto levels = Load();
  ASSERT_EQ(levels->count(), 2u);
  EXPECT_EQ(levels->get(0).id(), "level-a");
  EXPECT_EQ(levels->get(1).id(), "level-B");
  ASSERT_EQ(levels->get(0).sub_level_count(), 2u);
  const SubLevelDescriptor& a2 = levels->get(0).get(1);
  EXPECT_EQ(a2.id(), "a2");
  EXPECT_EQ(a2.settings().storage(), 3);
  EXPECT_EQ(a2.graphics().desktop_lx(), 800.0f);
  EXPECT_EQ(a2.graphics().frame_sprite_count(), 1u);
}

// Every missing.xml here stands behind a gap or an empty name. Were the list read past that point,
// the load would throw instead of giving three levels.
TEST_F(LevelsFolder, TheSubLevelListEndsAtTheFirstMissingIndex) {
  WriteSubLevel("a/s0.xml", "first");
  WriteDescription("a", "<level id='a'><sub-levels sub-level0-file='s0.xml' sub-level2-file='missing.xml'/></level>");
  WriteDescription("b", "<level id='b'><sub-levels sub-level1-file='missing.xml'/></level>");
  // An empty file name ends the list just as an absent attribute does, and a level without an id
  // still counts, with an empty id.
  WriteDescription("c", "<level><sub-levels sub-level0-file='' sub-level1-file='missing.xml'/></level>");

  const auto levels = Load();
  ASSERT_EQ(levels->count(), 3u);
  EXPECT_EQ(levels->get(0).sub_level_count(), 1u);
  EXPECT_EQ(levels->get(1).sub_level_count(), 0u);
  EXPECT_EQ(levels->get(2).id(), "");
  EXPECT_EQ(levels->get(2).sub_level_count(), 0u);
  EXPECT_TRUE(levels->contains(Stage(0, 0)));
  EXPECT_FALSE(levels->contains(Stage(1, 0)));
}

TEST_F(LevelsFolder, ASubLevelThatCannotBeLoadedStopsTheLoad) {
  // The path levels/a/../../outside.xml leads to this file, so the last two cases are refused for
  // where the file lies and not because it is missing.
  dir.write("outside.xml", xml("<s><sub-level id='x' graphics_settings='g.xml'/></s>"));
  dir.write("levels/GraphicsSettings/no_frame.xml", xml("<g><sub-level><settings><frame file='gone.xml'/>"
                                                        "</settings></sub-level></g>"));
  WriteSubLevel("a/no_graphics.xml", "x", "gone.xml");
  dir.write("levels/a/no_graphics_attribute.xml", xml("<s><sub-level id='x'/></s>"));
  WriteSubLevel("a/no_frame.xml", "x", "no_frame.xml");
  // This path leads back to the g.xml that exists in the graphics folder, yet it is refused:
  // stepping out of the folder is enough, wherever the path ends.
  WriteSubLevel("a/escapes_graphics.xml", "x", "../GraphicsSettings/g.xml");
  dir.write("levels/GraphicsSettings/far_picture.xml",
            xml("<g><sub-level><settings background-image='../../x.jpg'><frame file='f.xml'/></settings>"
                "</sub-level></g>"));
  WriteSubLevel("a/far_picture.xml", "x", "far_picture.xml");
  // No f.xml is written in the levels folder, but the expected error speaks of leaving the folder
  // and not of a missing file, so the path is judged before the file is looked for.
  dir.write("levels/GraphicsSettings/far_frame.xml",
            xml("<g><sub-level><settings><frame file='../f.xml'/></settings></sub-level></g>"));
  WriteSubLevel("a/far_frame.xml", "x", "far_frame.xml");
  dir.write("levels/GraphicsSettings/far_sprite.xml",
            xml("<g><sub-level><settings><frame file='f.xml'/></settings>"
                "<sprites><sprite0 id='/etc/x.png'/></sprites></sub-level></g>"));
  WriteSubLevel("a/far_sprite.xml", "x", "far_sprite.xml");
  // Read at once, never waited on, and refused at once.
  ASSERT_EQ(::mkfifo((dir / "levels/a/fifo.xml").c_str(), 0600), 0);
  // The tag has 44 characters, so the loop stops after 23832 elements opened inside one another
  // and none closed. The load must end in an ordinary error on such depth.
  std::string nested;
  while (nested.size() < (1u << 20)) nested += "<sub-level id='x' graphics_settings='g.xml'>";
  dir.write("levels/a/nested.xml", xml(nested));
  const std::string graphics = dir / "levels/GraphicsSettings/";
  // The file as the description names it, and what the error says after
  // the sub-level file's name: the file at fault and why.
  const struct {
    std::string file;
    std::string why;
  } cases[] = {
      {"missing.xml", " not found"},
      {"fifo.xml", " cannot be read as XML"},
      {"nested.xml", " cannot be read as XML"},
      {"no_graphics.xml", ": its graphics settings file '" + graphics + "gone.xml' is missing"},
      {"no_graphics_attribute.xml", ": it names no graphics settings file"},
      {"no_frame.xml", ": in its graphics settings file '" + graphics + "no_frame.xml', its frame file '" + graphics +
                           "gone.xml' is missing"},
      {"escapes_graphics.xml",
       ": its graphics settings file '../GraphicsSettings/g.xml' leaves the graphics settings folder"},
      {"far_frame.xml", ": in its graphics settings file '" + graphics +
                            "far_frame.xml', its frame file '../f.xml' leaves the graphics settings folder"},
      {"far_picture.xml", ": in its graphics settings file '" + graphics +
                              "far_picture.xml', the path '../../x.jpg' leaves the data folder"},
      {"far_sprite.xml", ": in its graphics settings file '" + graphics +
                             "far_sprite.xml', the path '/etc/x.png' leaves the data folder"},
      // Files that exist, but outside the level folder.
      {"../../outside.xml", " leaves its level folder"},
      {dir / "outside.xml", " leaves its level folder"},
  };
  // Each pass rewrites the description to name one file, so the other bad files lying in the same
  // folder play no part in the error.
  for (const auto& c : cases) {
    WriteLevel("a", "a", {c.file});
    EXPECT_EQ(LoadError(), "Sub-level file " + dir / "levels/a" + "/" + c.file + c.why) << c.file;
  }
}

// The first "red" is accepted and "Red" is refused, so color names are matched with regard to
// case.
TEST_F(LevelsFolder, ABadSettingsValueStopsTheLoad) {
  WriteSubLevel("a/s0.xml", "x", "g.xml", "<settings><sequence colors='red Red'/></settings>");
  WriteLevel("a", "a", {"s0.xml"});
  EXPECT_EQ(LoadError(), "Invalid color 'Red'");
}

TEST_F(LevelsFolder, LookupsFindTheFirstMatchInDatabaseOrder) {
  WriteSimpleLevel("l0", "first", {"x", "shared"});
  WriteSimpleLevel("l1", "second", {"shared", "y"});
  const auto levels = Load();

  // "shared" is in both levels, at index 1 of the first and index 0 of the second; the first level
  // wins.
  EXPECT_EQ(&levels->sub_level_descriptor("shared"), &levels->get(0).get(1));
  EXPECT_EQ(&levels->sub_level_descriptor("y"), &levels->get(1).get(1));
  // The sub-level passed in belongs to the second level, but the first is returned: the search
  // goes by id, not by which object it is. In the same way, the first level's "shared" is found at
  // index 0 of the second below.
  EXPECT_EQ(&levels->level_descriptor(levels->get(1).get(0)), &levels->get(0));
  EXPECT_EQ(&levels->level_descriptor(levels->get(1).get(1)), &levels->get(1));
  EXPECT_EQ(levels->level_index(levels->get(1)), 1u);
  EXPECT_EQ(levels->get(1).sub_level_index(levels->get(0).get(1)), 0u);

  // Ids compare exactly; misses give the count or the errors.
  LevelDescriptor unknown;
  // An index lookup that misses returns the count, here 2, which is one past the last valid index;
  // a caller must compare before using it. The lookups that return a reference throw instead.
  EXPECT_EQ(levels->level_index(unknown), 2u);
  const SubLevelDescriptor unknown_sub;
  EXPECT_EQ(levels->get(0).sub_level_index(unknown_sub), 2u);
  EXPECT_EQ(error_of([&] { levels->sub_level_descriptor("Shared"); }), "Attempt to take non-existent sub-level");
  EXPECT_EQ(error_of([&] { levels->level_descriptor(unknown_sub); }), "Attempt to take non-existent level");
  EXPECT_EQ(error_of([&] { levels->get(2); }), "Attempt to take non-existent level");
  EXPECT_EQ(error_of([&] { levels->get(0).get(2); }), "Attempt to take non-existent sub-level");
}

TEST_F(LevelsFolder, ContainsComparesBothIndexesAsUnsigned) {
  WriteSimpleLevel("l0", "first", {"x", "y"});
  WriteSimpleLevel("l1", "second", {"z"});
  const auto levels = Load();
  struct Case {
    Stage stage;
    bool contained;
  };
  // The level index comes first, then the sub-level index. {1, 1} fails because the second level
  // has one sub-level, and -1 turns into the largest unsigned value, so it lies beyond any count
  // without a check for negatives.
  const Case cases[] = {
      {{0, 0}, true},  {{0, 1}, true},   {{1, 0}, true},   {{1, 1}, false},
      {{2, 0}, false}, {{-1, 0}, false}, {{0, -1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(levels->contains(c.stage), c.contained) << to_string(c.stage);
}

TEST_F(LevelsFolder, LevelCopiesShareTheirSubLevels) {
  WriteSimpleLevel("a", "a", {"x"});
  LevelDescriptor level;
  ASSERT_TRUE(level.load(levels_dir() + "/a", graphics_dir()));
  LevelDescriptor copy;
  // Equal addresses below show that assignment copies no sub-levels: both levels refer to the same
  // objects.
  copy = level;
  EXPECT_EQ(copy.id(), "a");
  EXPECT_EQ(&copy.get(0), &level.get(0));

  // A sub-level copy is a copy of its own.
  SubLevelDescriptor sub_level = level.get(0);
  EXPECT_EQ(sub_level.id(), "x");
  EXPECT_NE(&sub_level.settings(), &level.get(0).settings());

  // A folder without a description is no level.
  EXPECT_FALSE(LevelDescriptor().load(graphics_dir(), graphics_dir()));
}

// The constructor must not throw here, unlike for a missing sub-level file.
TEST_F(LevelsFolder, AMissingLevelsFolderGivesNoLevels) {
  EXPECT_EQ(Levels(dir / "nowhere", graphics_dir()).count(), 0u);
}

}  // namespace
}  // namespace nurax::ob::core
