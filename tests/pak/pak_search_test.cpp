/*
 * Searches through the pak layer are run against a temporary folder that holds one loose file and
 * one archive with three entries. The fixture writes both before each test. Most cases collect a
 * whole search into a vector, so the expected values fix the order of the results as well as their
 * names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pak/pak_functions.h"
#include "pak/pak_test_support.h"

namespace Lark {
namespace {

// Every result of a search, folders marked with a trailing '/'.
std::vector<std::string> Search(const char* pattern) {
  std::vector<std::string> names;
  PakFindData data;
  PakSearch* search = PakFindFirstFile(pattern, &data);
  // No match gives no handle, so there is nothing to close.
  if (search == nullptr) return names;
  // PakFindFirstFile has already filled data with the first match, so it must be stored before
  // PakFindNextFile overwrites it.
  do {
    names.push_back(data.file_name + ((data.attributes & pak_attribute_directory) != 0 ? "/" : ""));
  } while (PakFindNextFile(search, &data));
  EXPECT_TRUE(PakFindClose(search));
  return names;
}

class PakSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir.write("data/disk.png", "d");
    mPakPath =
        test::WritePak(mDir, "main.pak", {{"data\\a.png", "a"}, {"data\\sub\\b.png", "b"}, {"data\\sub\\c.png", "c"}});
  }

  nurax::test::TempDir mDir;
  std::string mPakPath;
};

TEST_F(PakSearchTest, ArchiveEntriesComeFirstThenTheDisk) {
  // The patterns are relative, so disk.png is found only from inside the temporary folder.
  test::ScopedCurrentFolder here(mDir.path().string());
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(mPakPath));
  // The two entries below data\sub show up as a single SUB/.
  EXPECT_EQ(Search("data\\*"), (std::vector<std::string>{"A.PNG", "SUB/", "./", "../", "disk.png"}));
  // The folder name does not contain ".PNG" and is not returned later either.
  EXPECT_EQ(Search("data/*.png"), (std::vector<std::string>{"A.PNG", "disk.png"}));
  EXPECT_EQ(Search("data\\*.*"), (std::vector<std::string>{"A.PNG", "SUB/", "./", "../", "disk.png"}));
  EXPECT_EQ(Search("data\\a.png"), std::vector<std::string>{});
  EXPECT_EQ(Search("data\\disk.png"), std::vector<std::string>{"disk.png"});
  EXPECT_EQ(Search("nothing\\*"), std::vector<std::string>{});
}

TEST_F(PakSearchTest, ResultsCarryTheEntrysSize) {
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(mPakPath));
  PakFindData data;
  PakSearch* search = PakFindFirstFile("data\\*.png", &data);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.file_name, "A.PNG");
  // The entry's content is the one byte "a".
  EXPECT_EQ(data.size_low, 1u);
  EXPECT_EQ(data.attributes, 0u);
  PakFindClose(search);
}

TEST_F(PakSearchTest, WithoutAnArchiveOnlyTheDiskAnswers) {
  test::ScopedCurrentFolder here(mDir.path().string());
  EXPECT_EQ(Search("data\\*.png"), std::vector<std::string>{"disk.png"});
}

}  // namespace
}  // namespace Lark
