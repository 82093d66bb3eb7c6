#include "gui/game_data_check.h"

#include <gtest/gtest.h>

#include "pak/pak_test_support.h"
#include "testkit/temp_dir.h"

namespace nurax::ob {
namespace {

TEST(GameDataCheck, NamesTheFirstDamagedFile) {
  const test::TempDir dir;
  const Lark::test::ScopedCurrentFolder folder(dir.path().string());
  dir.write("data/good.xml", "<a><b c=\"1\"/></a>");
  const struct {
    const char* name;
    const char* bytes;
    const char* why;
  } cases[] = {
      {"cut.xml", "<a><b c=\"1\"/>", "it ends inside an element"},
      {"broken.xml", "<a><b c=\"1\"></c></a>", "on line 1"},
      {"empty.xml", "", "it holds no element"},
      {"noise.xml", "\x01\x02\xFF plain words", "Illegal Character on line 1"},
  };
  for (const auto& c : cases) {
    dir.write(std::string("data/") + c.name, c.bytes);
    // Asked for as "Data/", named as it lies on disk.
    const std::string text = game_data_damage({"data/good.xml", std::string("Data/") + c.name, "data/good.xml"});
    EXPECT_NE(text.find(std::string("'data/") + c.name + "' is damaged ("), std::string::npos) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
  }
}

// A required file that is missing stops the start; an optional one is left
// to its reader, but is still checked when present.
TEST(GameDataCheck, NamesAMissingRequiredFileOnly) {
  const test::TempDir dir;
  const Lark::test::ScopedCurrentFolder folder(dir.path().string());
  dir.write("data/good.xml", "<a/>");
  dir.write("data/cut.xml", "<a>");
  EXPECT_EQ(game_data_damage({"data/good.xml"}, {"data/missing.xml"}), "");
  const std::string missing = game_data_damage({"data/good.xml", "data/missing.xml"}, {"data/cut.xml"});
  EXPECT_NE(missing.find("'data/missing.xml' is missing"), std::string::npos) << missing;
  const std::string damaged = game_data_damage({"data/good.xml"}, {"data/missing.xml", "data/cut.xml"});
  EXPECT_NE(damaged.find("'data/cut.xml' is damaged"), std::string::npos) << damaged;
}

// Either the data folder or the archive will do; a plain file named like
// the folder will not.
TEST(GameDataCheck, WantsTheDataFolderOrTheArchive) {
  const struct {
    const char* file;
    const char* bytes;
    bool absent;
  } cases[] = {
      {nullptr, nullptr, true},
      {"data", "not a folder", true},
      {"Data/Skin.xml", "<a/>", false},
      {"main.pak", "packed", false},
  };
  for (const auto& c : cases) {
    const test::TempDir dir;
    const Lark::test::ScopedCurrentFolder folder(dir.path().string());
    if (c.file != nullptr) dir.write(c.file, c.bytes);
    const std::string text = game_data_absence();
    EXPECT_EQ(text.empty(), !c.absent) << (c.file ? c.file : "nothing") << ": " << text;
    if (c.absent) {
      EXPECT_NE(text.find("data folder 'data'"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace nurax::ob
