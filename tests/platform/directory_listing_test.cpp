/*
 * Checks wildcard matching on plain strings, then the order and content of listings made from a
 * temporary folder.
 */
#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

TEST(Wildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "*.*" accepts "readme" although it has no dot, but "*." does not. For "abcb" and "a*b" the
  // star must reach past the first b, or "cb" is left over.
  const Case cases[] = {
      {"level1.xml", "*.xml", true},
      {"LEVEL1.XML", "level?.xml", true},
      {"level10.xml", "level?.xml", false},
      {"readme", "*.*", true},
      {".", "*.*", true},
      {"readme", "*.", false},
      {"a.b.c", "*.c", true},
      {"abc", "a*b*c", true},
      {"abcb", "a*b", true},
      {"ab", "a*b*c", false},
      {"", "*", true},
      {"x", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches_wildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  }
}

TEST(ListDirectory, SortedByNameWithoutRegardToCase) {
  test::TempDir dir;
  for (const char* name : {"b2", "B1", "a", "C"}) dir.write(name, "");
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : list_directory(dir / "*")) names.push_back(entry.name);
  // Plain byte order would put "B1" and "C" before "a".
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a", "B1", "b2", "C"}));
  EXPECT_TRUE(list_directory(dir / "missing\\*").empty());
}

}  // namespace
}  // namespace nurax::platform
