/*
 * Runs MkDir, DeleteTree and FileExists on real files and folders, each test in a temporary folder
 * of its own. What MkDir and DeleteTree did is checked through std::filesystem or by reading a
 * file back, not through the functions under test.
 */
#include "framework/app/folder_functions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace Lark {
namespace {

namespace fs = std::filesystem;

TEST(FolderFunctions, MkDirMakesEveryFolderAlongThePath) {
  const nurax::test::TempDir temp;
  EXPECT_EQ(MkDir(temp / "a\\b/c"), 0);
  EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b" / "c"));
  EXPECT_EQ(MkDir(temp / "a/b/c"), -1);   // only the last step counts: it exists
  EXPECT_EQ(MkDir(temp / "a/b/d/"), -1);  // the trailing separator makes d first, then fails on it
  EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b" / "d"));
}

TEST(FolderFunctions, DeleteTreeRemovesLinksButNotWhatTheyPointTo) {
  const nurax::test::TempDir temp;
  temp.write("outside/keep.txt", "keep");
  temp.write("tree/a.txt", "a");
  temp.write("tree/sub/deeper/b.txt", "b");
  fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree" / "sub" / "to_outside");
  fs::create_symlink(temp.path() / "outside" / "keep.txt", temp.path() / "tree" / "to_file");
  // The target does not exist, so a check that follows links would miss this entry, and the folder
  // holding it could not be removed as empty.
  fs::create_symlink(temp.path() / "missing", temp.path() / "tree" / "dangling");

  DeleteTree(temp / "tree");
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / "tree")));
  EXPECT_EQ(temp.read("outside/keep.txt"), "keep");

  // A link given as the folder is itself removed.
  fs::create_directory_symlink(temp.path() / "outside", temp.path() / "link");
  DeleteTree(temp / "link");
  // symlink_status looks at the link itself. A plain exists would follow it, and would also be
  // false if the target had been deleted and the link left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / "link")));
  EXPECT_EQ(temp.read("outside/keep.txt"), "keep");
}

TEST(FolderFunctions, DeleteTreeLeavesFilesAndMissingFoldersAlone) {
  const nurax::test::TempDir temp;
  temp.write("file.txt", "x");
  DeleteTree(temp / "file.txt");
  DeleteTree(temp / "missing");
  // For the missing and the empty path it is enough that the calls return and the file survives.
  DeleteTree("");
  EXPECT_EQ(temp.read("file.txt"), "x");
}

TEST(FolderFunctions, FileExistsForFilesFoldersAndWildcards) {
  const nurax::test::TempDir temp;
  temp.write("data/level1.xml", "");
  EXPECT_TRUE(FileExists(temp / "data/level1.xml"));
  EXPECT_TRUE(FileExists(temp / "data"));
  EXPECT_FALSE(FileExists(temp / "data/level2.xml"));
  // The file's extension is lower case, so this match has to ignore case.
  EXPECT_TRUE(FileExists(temp / "data/*.XML"));
  EXPECT_TRUE(FileExists(temp / "data\\level?.xml"));
  EXPECT_FALSE(FileExists(temp / "data/*.png"));
  EXPECT_FALSE(FileExists(temp / "nothing/*.*"));
}

}  // namespace
}  // namespace Lark
