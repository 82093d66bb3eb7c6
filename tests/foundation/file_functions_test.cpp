/*
 * Checks the helpers that create folders and that test, measure, move and delete files, all on
 * real files in a temporary folder of each test's own. Paths are given with slashes, backslashes
 * and differing case, and the outcome is compared with what is then on disk.
 */
#include "foundation/files/file_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;

// Every path below the folder, relative to it.
std::vector<std::string> tree(const test::TempDir& dir) {
  // The directory iterator gives no fixed order, so the paths are sorted before they are compared.
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    paths.push_back(fs::relative(entry.path(), dir.path()).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(CreateDirectoriesFor, MakesOnlyTheFolderPart) {
  struct Case {
    const char* path;
    std::vector<std::string> tree;
  };
  // The part after the last separator is taken as a file name and not created; a trailing slash
  // makes the whole path folders. In the third case b is made before ".." steps back out of it, so
  // a/b stays beside a/c.
  const Case cases[] = {
      {"saves\\profiles.dat", {"saves"}},
      {"a/b/c/", {"a", "a/b", "a/b/c"}},
      {"a\\.\\b/../c\\x.dat", {"a", "a/b", "a/c"}},
      {"name_only.dat", {}},
      {"x//y\\\\z.dat", {"x", "x/y"}},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that the listing holds only what this case made.
    test::TempDir dir;
    EXPECT_TRUE(create_directories_for(dir / c.path)) << c.path;
    EXPECT_EQ(tree(dir), c.tree) << c.path;
  }
}

TEST(CreateDirectoriesFor, ReusesFoldersWhateverTheirCase) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "saves");
  // "SAVES" matches the existing "saves", so no second folder appears; "Autosave" is new and keeps
  // its spelling.
  EXPECT_TRUE(create_directories_for(dir / "SAVES\\Autosave\\x.dat"));
  EXPECT_EQ(tree(dir), (std::vector<std::string>{"saves", "saves/Autosave"}));
}

TEST(CreateDirectoriesFor, FailsWhenAFileIsInTheWay) {
  test::TempDir dir;
  dir.write("saves", "a file");
  EXPECT_FALSE(create_directories_for(dir / "saves/sub/x.dat"));
}

TEST(FileFunctions, ExistSizeMoveDelete) {
  test::TempDir dir;
  dir.write("a.txt", "12345");
  EXPECT_TRUE(file_exists(dir / "a.txt"));
  EXPECT_TRUE(file_exists(dir / "A.TXT"));
  EXPECT_TRUE(file_exists(dir.path().string()));  // folders count
  EXPECT_FALSE(file_exists(dir / "b.txt"));
  EXPECT_EQ(file_size(dir / "a.txt"), 5);
  // A missing file has size 0, just like an empty one, so callers need file_exists to tell them
  // apart.
  EXPECT_EQ(file_size(dir / "b.txt"), 0);

  // The target folders do not exist yet; the move creates them.
  EXPECT_TRUE(move_file(dir / "a.txt", dir / "new\\folder\\b.txt"));
  EXPECT_FALSE(file_exists(dir / "a.txt"));
  EXPECT_EQ(dir.read("new/folder/b.txt"), "12345");
  EXPECT_FALSE(move_file(dir / "a.txt", dir / "c.txt"));

  EXPECT_TRUE(delete_file(dir / "new/folder/b.txt"));
  EXPECT_FALSE(delete_file(dir / "new/folder/b.txt"));
}

}  // namespace
}  // namespace nurax
