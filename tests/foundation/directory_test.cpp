/*
 * Checks directory listings against a small tree made anew for each test: wildcard patterns, the
 * filter for files and folders, name order and the entries' paths. A helper reduces a listing to
 * its names, so one comparison covers both which entries match and their order.
 */
#include "foundation/files/directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;

class Directory : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "data/levels");
    fs::create_directories(dir.path() / "data/Fonts");
    dir.write("data/b.xml", "b");
    dir.write("data/A.xml", "a");
    dir.write("data/readme", "r");
  }

  std::vector<std::string> names(const std::string& pattern, int filter) const {
    std::vector<std::string> found;
    const DirectoryListing listing(dir / pattern, filter);
    for (const FileInfo& info : listing) found.push_back(info.name);
    return found;
  }

  test::TempDir dir;
};

TEST_F(Directory, FoldersOnlyWithDotEntriesInNameOrder) {
  EXPECT_EQ(names("data\\*", list_directories), (std::vector<std::string>{".", "..", "Fonts", "levels"}));
}

TEST_F(Directory, FilesOnlyAndPatterns) {
  EXPECT_EQ(names("data\\*", list_files), (std::vector<std::string>{"A.xml", "b.xml", "readme"}));
  // The pattern *.* also takes names without a dot, such as readme. Files and folders share one
  // order that ignores case: by byte value F (70) would come before b (98).
  EXPECT_EQ(names("data/*.*", list_files | list_directories),
            (std::vector<std::string>{".", "..", "A.xml", "b.xml", "Fonts", "levels", "readme"}));
  // Case is ignored in the folder part as well as in the file pattern.
  EXPECT_EQ(names("DATA/*.XML", list_files), (std::vector<std::string>{"A.xml", "b.xml"}));
  EXPECT_EQ(names("data/?.xml", list_files), (std::vector<std::string>{"A.xml", "b.xml"}));
}

TEST_F(Directory, EntriesKnowTheirPathAndAttributes) {
  const std::string pattern = dir / "data\\*";
  const DirectoryListing listing(pattern, list_files | list_directories);
  std::vector<std::string> paths;
  for (DirectoryIterator it = listing.begin(); it != listing.end(); ++it) {
    EXPECT_EQ(it->directory, dir / "data");
    EXPECT_EQ(it->is_directory(), it->name == "." || it->name == ".." || it->name == "Fonts" || it->name == "levels");
    paths.push_back(it->path());
  }
  ASSERT_EQ(paths.size(), 7u);
  // Index 3 follows ".", ".." and A.xml. The path is joined with a forward slash although the
  // pattern used a backslash.
  EXPECT_EQ(paths[3], dir / "data/b.xml");
}

TEST_F(Directory, NothingMatched) {
  const DirectoryListing listing(dir / "data/*.png", list_files);
  EXPECT_FALSE(listing.found());
  EXPECT_TRUE(listing.begin() == listing.end());
  EXPECT_TRUE(names("missing/*", list_files).empty());
  EXPECT_TRUE(names("data/*.xml", list_directories).empty());
}

}  // namespace
}  // namespace nurax
