#include "platform/reached_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foreign_entries.h"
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

  std::string named(const std::string& below, const std::string& home = {}) const {
    return named_as_reached((t / below).string(), home);
  }
  std::string at(const std::string& below) const { return (t / below).string(); }

  // A folder of the test's folder with its owner, group and mode.
  void make(const char* below, uid_t owner, gid_t group, mode_t mode) const {
    fs::create_directories(t / below);
    ASSERT_EQ(::chown((t / below).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod((t / below).c_str(), mode), 0);
  }
  void link(const std::string& target, const char* at, uid_t owner = 0) const {
    fs::create_directory_symlink(target, t / at);
    ASSERT_EQ(::lchown((t / at).c_str(), owner, owner), 0);
  }

  test::TempDir temp;
  const fs::path t;
};

TEST_F(ReachedNameTest, StepsAreTakenOutAsTheKernelTakesThem) {
  fs::create_directory_symlink(t / "deep/mine", t / "link");
  fs::create_directory_symlink("deep/mine", t / "relative");
  fs::create_directory_symlink(t / "link", t / "chain");
  fs::create_directory_symlink("../real", t / "deep/mine/up");
  // Reached through the player's link above it, which stays in the name.
  fs::create_directories(t / "x/y");
  fs::create_directory_symlink(t / "x/y", t / "deep/mine/inner");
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
      // Right after a link reached through another of the player's.
      {"link/inner/../z", at("x/z")},
      {"chain/inner/./../y/../../deep", at("deep")},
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
// given, steps and all, and so does one that anything on the way to it or
// to where it leads would have told: another user's link, one in a folder
// others may change or behind another user's folder or link, one leading
// through such a folder, a loop, a link to nothing.
TEST_F(ReachedNameTest, ALinkThatMayNotBeTakenLeavesThePathAsItIs) {
  const std::string mine = at("deep/mine");
  link(mine, "others", test::other_member);
  make("open/inner", 0, 0, 0755);
  ASSERT_EQ(::chmod(at("open").c_str(), 0777), 0);
  link(mine, "open/link");
  make("sticky", 0, 0, 01777);
  link(mine, "sticky/link");
  link(at("loop_b"), "loop_a");
  link(at("loop_a"), "loop_b");
  make("g/sub", 0, 0, 0755);
  make("g", test::other_member, test::members_group, 0770);
  link(mine, "g/sub/pl");
  make("theirs", 0, 0, 0755);
  link(at("theirs"), "x/dlink", test::other_member);
  link(mine, "theirs/pl");
  link(at("open/inner"), "via");
  link(at("open/inner"), "mid");
  link(mine, "open/inner/pl");
  link(at("missing"), "nowhere");
  for (const char* path : {"others/../real", "open/link/../real", "loop_a/../real", "g/sub/pl/../real",
                           "x/dlink/pl/../real", "via/../real", "mid/pl/../real", "nowhere/../real"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(named(path), at(path));
  }
  // In a sticky folder nobody else may move the player's link.
  EXPECT_EQ(named("sticky/link/../real"), at("deep/real"));
}

// The folders that hold the home are not the walk's to judge: one others
// may change there is no reason to keep the path as given.
TEST_F(ReachedNameTest, TheFoldersThatHoldTheHomeAreNotJudged) {
  make("shared/home", 0, 0, 0755);
  ASSERT_EQ(::chmod(at("shared").c_str(), 0777), 0);
  link(at("deep/mine"), "shared/home/pl");
  EXPECT_EQ(named("shared/home/pl/../real", at("shared/home")), at("deep/real"));
  EXPECT_EQ(named("shared/home/pl/../real", at("deep")), at("shared/home/pl/../real"));
}

// A path given back as it is tells at start exactly what the same path
// without the ".." tells: the other member's folder or the other user's
// link before the player's link.
TEST_F(ReachedNameTest, WhatStandsBeforeTheLinkIsToldAsWithoutTheParentStep) {
  make("home/g/sub", 0, 0, 0755);
  make("home/g", test::other_member, test::members_group, 0770);
  link(at("deep/mine"), "home/g/sub/pl");
  make("out/g/sub", 0, 0, 0755);
  make("out/g", test::other_member, test::members_group, 0770);
  link(at("deep/mine"), "out/g/sub/pl");
  make("out/st", 0, 0, 01777);
  link(at("deep/real"), "out/st/dlink", test::other_member);
  link(at("deep/mine"), "deep/real/pl");
  const std::string home = at("home");
  const auto told = [&home](const std::string& root) {
    const SaveSetSurvey survey = survey_save_set({home, {{root, "XDG_DATA_HOME"}}, "Tavrisk/Ostrel"});
    std::vector<std::string> texts;
    for (const ForeignEntry& entry : survey.foreign) texts.push_back(foreign_entry_text(entry));
    return texts;
  };
  for (const char* before : {"out/g/sub/pl", "home/g/sub/pl", "out/st/dlink/pl"}) {
    SCOPED_TRACE(before);
    const std::string root = named_as_reached(at(before) + "/../data", home);
    EXPECT_EQ(root, at(before) + "/../data");
    const std::vector<std::string> plain = told(at(before) + "/data");
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(told(root), plain);
  }
}

// While the folder before the player's link is exchanged again and again
// with one holding another user's link, the naming never names where that
// link leads: each link is read in the folder that was judged. Where the
// folder before it is another member's, the path stays as given.
TEST_F(ReachedNameTest, AFolderExchangedDuringTheNamingNeverChoosesTheName) {
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
  } cases[] = {{"another member's folder", test::other_member, 0770}, {"a folder of the player's", 0, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(t / "g");
    make("g/sub", 0, 0, 0755);
    make("g/theirs", test::other_member, test::other_member, 0755);
    make("g", c.owner, test::members_group, c.mode);
    make("their/inner", test::other_member, test::other_member, 0755);
    link(at("deep/mine"), "g/sub/pl");
    link(at("their/inner"), "g/theirs/pl", test::other_member);
    const std::string given = at("g/sub/pl/../data");
    std::atomic<bool> stop{false};
    std::thread exchanger([&] {
      const std::string sub = at("g/sub");
      const std::string theirs = at("g/theirs");
      while (!stop) static_cast<void>(::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE));
    });
    int chosen = 0;
    std::string last;
    for (int i = 0; i < 2000; ++i) {
      const std::string name = named_as_reached(given);
      if (name != given && (c.owner != 0 || name != at("deep/data"))) {
        ++chosen;
        last = name;
      }
    }
    stop = true;
    exchanger.join();
    EXPECT_EQ(chosen, 0) << "last named " << last;
  }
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
