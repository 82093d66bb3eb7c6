/*
 * Checks the fixed-size path buffer, the splitting and joining of paths, and the lookup of system
 * folders. Both slashes count as separators throughout. The folder functions fill a PathBuf and
 * return 0 on failure, and their test changes environment variables of the whole process.
 */
#include "foundation/files/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nurax {
namespace {

TEST(PathBuf, AppendAndEraseStayWithinTheBuffer) {
  PathBuf path("abc");
  // The second argument limits how much of the text is taken, here "de".
  path.append("defgh", 2);
  EXPECT_EQ(path.view(), "abcde");
  path.erase(1, 2);
  EXPECT_EQ(path.view(), "ade");
  path.erase(2, 100);  // cut to what is there
  EXPECT_STREQ(path.c_str(), "ad");
  // A start beyond the end removes nothing.
  path.erase(5, 1);
  EXPECT_EQ(path.view(), "ad");

  const std::string long_text(400, 'x');
  path.append(long_text);
  // Text that does not fit is cut, and one place is kept for the terminating zero.
  EXPECT_EQ(path.size(), PathBuf::capacity - 1);
  const PathBuf copy = path;
  EXPECT_EQ(copy.view(), path.view());
  // end points into the object's own array, so a memberwise copy would leave it pointing into
  // path.
  EXPECT_EQ(copy.end, copy.data + copy.size());
}

TEST(Path, SplitIntoFolderStemAndExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* stem;
    const char* extension;
  };
  // The last separator is dropped and the extension keeps its dot. Only a dot after the last
  // separator counts, so "a.b/c" has no extension, and of several dots the last one decides.
  const Case cases[] = {
      {"saves\\profiles.dat", "saves", "profiles", ".dat"},
      {"/opt/game/ostrel", "/opt/game", "ostrel", ""},
      {"a.b/c", "a.b", "c", ""},
      {"game.log.ini", "", "game.log", ".ini"},
      {"dir/", "dir", "", ""},
      {".hidden", "", "", ".hidden"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string_view folder, stem, extension;
    split_path(c.path, folder, stem, extension);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(stem, c.stem) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
}

TEST(Path, JoinAddsASeparatorOnlyWhenNeeded) {
  EXPECT_EQ(join_path("data", "x", ".xml"), "data/x.xml");
  EXPECT_EQ(join_path("data/", "x", ".xml"), "data/x.xml");
  EXPECT_EQ(join_path("data\\", "x"), "data\\x");
  EXPECT_EQ(join_path("", "x", ".xml"), "x.xml");
  PathBuf out;
  join_path(out, "saves", "profiles", ".dat");
  EXPECT_EQ(out.view(), "saves/profiles.dat");
}

TEST(Path, FindLastOf) {
  // The result is one more than the index, which leaves 0 free for "not found": the backslash at
  // index 3 gives 4.
  EXPECT_EQ(find_last_of("a/b\\c", "\\/"), 4u);
  EXPECT_EQ(find_last_of("abc", "\\/"), 0u);
  EXPECT_EQ(find_last_of("", "/"), 0u);
}

TEST(Path, TheExecutableAndItsLogName) {
  PathBuf exe;
  ASSERT_GT(module_file_name(exe), 0u);
  // "test_foundation" has 15 characters, so the test binary must keep this name.
  EXPECT_EQ(exe.view().substr(exe.size() - 15), "test_foundation");
  EXPECT_EQ(exe_path_with_extension(".log"), "test_foundation.log");
}

TEST(Path, FoldersFromTheEnvironment) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("XDG_DATA_HOME", "/srv/data/", 1);
  ::setenv("NURAX_COMMON_DATA", "/srv/common", 1);
  PathBuf out;
  EXPECT_GT(app_data_folder(out), 0u);
  EXPECT_EQ(out.view(), "/srv/data");
  special_folder(out, folder_common_app_data);
  EXPECT_EQ(out.view(), "/srv/common");
  // A failed lookup also empties the buffer, so the earlier path cannot be mistaken for a result.
  EXPECT_EQ(special_folder(out, 5), 0u);  // not a folder this platform has
  EXPECT_TRUE(out.empty());
  ::unsetenv("NURAX_COMMON_DATA");
  special_folder(out, folder_common_app_data);
  EXPECT_EQ(out.view(), "/srv/data/Tavrisk/Ostrel/common");
  // The checks up to here are EXPECTs, which do not leave the test, so a failed one still reaches
  // this restore. An unset variable is unset again, not set to empty.
  if (saved != nullptr) {
    ::setenv("XDG_DATA_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }

  ASSERT_GT(temp_folder(out), 0u);
  EXPECT_EQ(out.view().back(), '/');
  EXPECT_GT(current_folder(out), 0u);
}

}  // namespace
}  // namespace nurax
