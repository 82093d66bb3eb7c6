/*
 * Checks that a folder and a relative name are joined into one path with forward slashes, and that
 * names which could lead out of the folder give no path.
 */
#include "foundation/files/data_path.h"

#include <gtest/gtest.h>

namespace nurax {
namespace {

TEST(DataPath, JoinsAndNormalisesOrRefuses) {
  struct Case {
    const char* folder;
    const char* name;
    std::optional<std::string> expected;
  };
  // Parent steps, absolute paths, network shares, drive letters and an empty name are refused. In
  // the last case the dots are only part of longer names, so "..a" and "b.." pass.
  const Case cases[] = {
      {"data/fonts", "a.png", "data/fonts/a.png"},
      {"data\\fonts\\", "sub\\a.png", "data/fonts/sub/a.png"},
      {"", "images/x.png", "images/x.png"},
      {"data", "..\\secret", std::nullopt},
      {"data", "a/../../b", std::nullopt},
      {"data", "/etc/passwd", std::nullopt},
      {"data", "\\\\server\\share", std::nullopt},
      {"data", "c:/windows", std::nullopt},
      {"data", "", std::nullopt},
      {"data", "..a/b..", "data/..a/b.."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_data_path(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
  }
}

}  // namespace
}  // namespace nurax
