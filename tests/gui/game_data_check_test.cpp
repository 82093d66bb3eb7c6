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
    const std::string text = game_data_damage({"data/good.xml", std::string("data/") + c.name, "data/good.xml"});
    EXPECT_NE(text.find(std::string("'data/") + c.name + "' is damaged ("), std::string::npos) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
  }
  // Missing files are left to their readers.
  EXPECT_EQ(game_data_damage({"data/good.xml", "data/missing.xml"}), "");
}

}  // namespace
}  // namespace nurax::ob
