/*
 * Checks functions that split, trim and join paths as text, with '/' and '\' both accepted as
 * separators. Tables pair inputs with the exact strings expected, and the last test ties GetCurDir
 * and GetFullPath to the process's current folder.
 */
#include "framework/app/path_functions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Lark {
namespace {

TEST(PathFunctions, FileNameAndFolder) {
  struct Case {
    std::string path;
    std::string name;
    std::string stem;
    std::string dir;
    std::string dir_with_separator;
  };
  // The last separator of either kind splits the path, so the dot in "b.c" is no extension of "d".
  // The stem loses only the last extension: "arc.tar.gz" becomes "arc.tar".
  const Case cases[] = {
      {"a\\b.c\\d", "d", "d", "a\\b.c", "a\\b.c\\"},
      {"x.png", "x.png", "x", "", ""},
      {"a/b\\c", "c", "c", "a/b", "a/b\\"},
      {"dir/arc.tar.gz", "arc.tar.gz", "arc.tar", "dir", "dir/"},
      {"/top", "top", "top", "", "/"},
      {"folder/", "", "", "folder", "folder/"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
    EXPECT_EQ(GetFileName(c.path, true), c.stem) << c.path;
    EXPECT_EQ(GetFileDir(c.path), c.dir) << c.path;
    EXPECT_EQ(GetFileDir(c.path, true), c.dir_with_separator) << c.path;
  }
  EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
  EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
  // Just one separator is taken off, however many there are.
  EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
  EXPECT_EQ(RemoveTrailingSlash("a"), "a");
  EXPECT_EQ(RemoveTrailingSlash(""), "");
}

TEST(PathFunctions, ResolvePath) {
  struct Case {
    std::string relative;
    std::string folder;
    std::string resolved;
  };
  // Each leading ".." drops the folder's last component: "../../a" in "/x/y/z" loses z, then y,
  // and gives "/x/a". A leading separator keeps only the drive, so "\x.txt" in "C:\game" is
  // "C:\x.txt".
  const Case cases[] = {
      {"..\\x\\y.txt", "C:\\game\\data", "C:\\game\\x\\y.txt"},
      {"\\x.txt", "C:\\game", "C:\\x.txt"},
      {"D:\\x.txt", "C:\\any", "D:\\x.txt"},
      {"a/b", "c", "c/a/b"},
      {"./../a/./b", "/home/u/", "/home/a/./b"},  // resolving stops at the first plain component
      {"../../a", "/x/y/z", "/x/a"},
      {"../../a", "..", "../../../a"},  // ".." above ".." piles up
      {"../x", "/", "/x"},              // nothing above the root
      {"../x", "game", "x"},
      {"/etc/x", "/home", "/etc/x"},
      {"x", "C:\\g", "C:\\g\\x"},
      {"a/b", "C:\\g", "C:\\g\\a\\b"},  // one '\' anywhere makes it the separator
      {"a\\b", "", "a\\b"},
      {"a\\b", "/srv", "\\srv\\a\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(c.relative, c.folder), c.resolved) << c.relative << " in " << c.folder;
  }
}

TEST(PathFunctions, FullPathIsAgainstTheCurrentFolder) {
  const std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(GetCurDir(), current);
  EXPECT_EQ(GetFullPath("x/y.txt"), current + "/x/y.txt");
  // This needs a current folder at least two levels deep: in "/work" the parent is "/", and the
  // expected text would begin with two slashes.
  EXPECT_EQ(GetFullPath("../y.txt"), std::filesystem::current_path().parent_path().string() + "/y.txt");
}

}  // namespace
}  // namespace Lark
