#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

TEST(HostPath, SeparatorsAndCaseAreFoundComponentByComponent) {
  test::TempDir dir;
  dir.write("Data/levels/Level1.xml", "x");
  const std::string root = dir.path().string();
  struct Case {
    const char* written;
    const char* found;
  };
  const Case cases[] = {
      {"/Data/levels/Level1.xml", "/Data/levels/Level1.xml"},
      {"\\data\\LEVELS\\level1.XML", "/Data/levels/Level1.xml"},
      {"/data/levels/", "/Data/levels/"},
      {"/DATA/Levels/new.xml", "/Data/levels/new.xml"},          // a new file in found folders
      {"/data/missing/Level1.xml", "/Data/missing/Level1.xml"},  // the rest stays as written
      {"/data/./levels/../levels/level1.xml", "/Data/./levels/../levels/Level1.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(host_path(root + c.written), root + c.found) << c.written;
  EXPECT_EQ(host_path(""), "");
  EXPECT_EQ(host_path("a\\b"), "a/b");
}

TEST(HostPath, SeveralCaseMatchesGiveTheSameChoiceEveryTime) {
  test::TempDir dir;
  dir.write("readme", "lower");
  dir.write("README", "upper");
  EXPECT_EQ(host_path(dir / "Readme"), dir / "README");
}

TEST(PathStatus, Attributes) {
  test::TempDir dir;
  dir.write("file", "12345");
  dir.write(".hidden", "");
  fs::create_directory(dir.path() / "folder");

  const PathStatus file = path_status(dir / "FILE");
  EXPECT_TRUE(file.exists && file.regular && !file.directory);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.attributes, attribute_archive);
  EXPECT_EQ(path_status(dir / "folder").attributes, attribute_directory);
  EXPECT_EQ(path_status(dir / ".hidden").attributes, attribute_archive | attribute_hidden);
  EXPECT_FALSE(path_status(dir / "none").exists);

  ASSERT_TRUE(set_read_only(dir / "file", true));
  EXPECT_EQ(path_status(dir / "file").attributes, attribute_archive | attribute_read_only);
  ASSERT_TRUE(set_read_only(dir / "file", false));
  EXPECT_EQ(path_status(dir / "file").attributes, attribute_archive);

  // A link's target keeps its permissions.
  fs::create_symlink(dir.path() / "file", dir.path() / "link");
  fs::permissions(dir.path() / "file", fs::perms::owner_read);
  EXPECT_FALSE(set_read_only(dir / "link", false));
  EXPECT_EQ(fs::status(dir.path() / "file").permissions(), fs::perms::owner_read);
  fs::permissions(dir.path() / "file", fs::perms::owner_all);
  EXPECT_FALSE(set_read_only(dir / "link", true));
  EXPECT_EQ(fs::status(dir.path() / "file").permissions(), fs::perms::owner_all);
}

TEST(FileSystem, FolderOperations) {
  test::TempDir dir;
  EXPECT_TRUE(make_directory(dir / "a"));
  EXPECT_FALSE(make_directory(dir / "a"));
  EXPECT_FALSE(make_directory(dir / "b/c"));  // the parent must exist
  EXPECT_TRUE(is_writable_folder(dir / "A"));
  EXPECT_FALSE(is_writable_folder(dir / "none"));
  dir.write("f", "x");
  EXPECT_FALSE(is_writable_folder(dir / "f"));
  EXPECT_TRUE(rename_path(dir / "F", dir / "a/g"));
  EXPECT_TRUE(remove_file(dir / "a/G"));
  EXPECT_FALSE(remove_file(dir / "a/G"));
}

TEST(FileSystem, PageSize) { EXPECT_GT(page_size(), 0u); }

}  // namespace
}  // namespace nurax::platform
