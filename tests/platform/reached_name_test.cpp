#include "platform/reached_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testkit/handed_folder.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

class ReachedNameTest : public ::testing::Test {
 protected:
  ReachedNameTest() : t(fs::canonical(temp.path())) {
    fs::create_directories(t / "deep/mine/sub");
    fs::create_directories(t / "deep/real");
    fs::create_directories(t / "x");
  }

  std::string named(const std::string& below) const { return named_as_reached((t / below).string()); }
  std::string at(const std::string& below) const { return (t / below).string(); }

  test::TempDir temp;
  const fs::path t;
};

TEST_F(ReachedNameTest, StepsAreTakenOutAsTheKernelTakesThem) {
  fs::create_directory_symlink(t / "deep/mine", t / "link");
  fs::create_directory_symlink("deep/mine", t / "relative");
  fs::create_directory_symlink(t / "link", t / "chain");
  fs::create_directory_symlink("../real", t / "deep/mine/up");
  const struct {
    const char* path;
    std::string reached;
  } cases[] = {
      {"x/./y", at("x/y")},
      {"x/../pl", at("pl")},
      {"missing/../pl/", at("pl")},
      // A ".." below the player's link keeps the link in the name.
      {"link/sub/../data", at("link/data")},
      // Right after a link: from where it leads, whether its text is
      // absolute or relative, or leads through another link.
      {"link/../real/data", at("deep/real/data")},
      {"relative/../real/data", at("deep/real/data")},
      {"chain/./../real", at("deep/real")},
      // A link whose own text climbs.
      {"link/up/../mine", at("deep/mine")},
      // No ".." after a link: named as given, without the dots.
      {"link/./data", at("link/data")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(named(c.path), c.reached);
    // The name leads where the kernel leads with the steps.
    if (fs::exists(t / c.path)) EXPECT_TRUE(fs::equivalent(t / c.path, c.reached));
  }
  EXPECT_EQ(named_as_reached("/.."), "/");
  EXPECT_EQ(named_as_reached("relative/../path"), "relative/../path");
}

// A link the walk of the save set must judge and tell keeps its path as
// given, steps and all: another user's, one in a folder others may change,
// a loop.
TEST_F(ReachedNameTest, ALinkThatMayNotBeTakenLeavesThePathAsItIs) {
  fs::create_directory_symlink(t / "deep/mine", t / "others");
  ASSERT_EQ(::lchown((t / "others").c_str(), test::other_member, test::other_member), 0);
  fs::create_directories(t / "open");
  fs::permissions(t / "open", fs::perms(0777));
  fs::create_directory_symlink(t / "deep/mine", t / "open/link");
  fs::create_directories(t / "sticky");
  fs::permissions(t / "sticky", fs::perms(01777));
  fs::create_directory_symlink(t / "deep/mine", t / "sticky/link");
  fs::create_directory_symlink(t / "loop_b", t / "loop_a");
  fs::create_directory_symlink(t / "loop_a", t / "loop_b");
  for (const char* path : {"others/../real", "open/link/../real", "loop_a/../real"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(named(path), at(path));
  }
  // In a sticky folder nobody else may move the player's link.
  EXPECT_EQ(named("sticky/link/../real"), at("deep/real"));
}

// Named once: the player's link changed later names it as at first.
TEST_F(ReachedNameTest, APathIsNamedOnce) {
  fs::create_directory_symlink(t / "deep/mine", t / "link");
  const std::string path = at("link/../real");
  EXPECT_EQ(named_once_as_reached(path), at("deep/real"));
  fs::remove(t / "link");
  fs::create_directory_symlink(t / "x", t / "link");
  EXPECT_EQ(named_as_reached(path), at("real"));
  EXPECT_EQ(named_once_as_reached(path), at("deep/real"));
  EXPECT_EQ(named_once_as_reached(at("x/plain")), at("x/plain"));
}

}  // namespace
}  // namespace nurax::platform
