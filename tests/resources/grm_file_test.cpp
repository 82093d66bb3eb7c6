/*
 * Checks how a GroupResourceManager stores groups, delays and creation times in "grm.dat" and
 * reads them back. The GrmFileTest cases work in the fixture's fresh folder and log, while the
 * GrmReadTest cases build a file piece by piece with GrmBytes and load it into a manager that was
 * never started. The stored order matters throughout: version, data stamp, expected times, then
 * groups, so what was read whole before a damaged spot is kept. Where times count, a FakeClock
 * supplies them, and the managers are shut down before it is destroyed.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/log_capture.h"
#include "foundation/stream/io_version_exception.h"
#include "resources/fake_resources.h"
#include "resources/group_resource_manager.h"
#include "resources/manager_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::resources {
namespace {

using test::GrmBytes;
using test::key_of;

class GrmFileTest : public test::StartedManager {};

TEST_F(GrmFileTest, WhatSaveWritesLoadReadsBack) {
  test::FakeClock clock;
  start();
  grm.push_group("menu");
  // Delays count from this restart: 120 ms to the image, then 120 + 5 = 125 ms to the font.
  grm.get_group("menu")->restart_clock();
  clock.advance_ms(120);
  static_cast<void>(grm.get("image", "a.png", ""));
  clock.advance_ms(5);
  static_cast<void>(grm.get("font", "big", "size=12"));
  grm.pop_group();
  // A group takes a descriptor without a request, so "level" is saved although b.png was never
  // created.
  grm.get_group("level")->add("image", "b.png", "");
  grm.save();

  GroupResourceManager again;
  again.start(grm_path(), "", 0);
  for (const char* name : {"", "menu", "level"}) {
    SCOPED_TRACE(name);
    const auto saved = grm.find_group(name);
    const auto read = again.find_group(name);
    // Stops the test when the group was not read, because the next lines dereference it.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->descriptors(), saved->descriptors());
    EXPECT_EQ(read->delays(), saved->delays());
  }
  EXPECT_EQ(again.find_group("menu")->delay_of(key_of("image", "a.png")), 120u);
  EXPECT_EQ(again.find_group("menu")->delay_of(key_of("font", "big", "size=12")), 125u);
  // In `grm` this group recorded both requests as well. The fresh manager has the group but finds
  // it empty, so its contents do not come back through the file.
  EXPECT_EQ(again.find_group(GroupResourceManager::not_load_group_name)->size(), 0u);
  again.shutdown();
  grm.shutdown();  // before the clock goes
}

TEST_F(GrmFileTest, TheStoredLayoutIsByteExact) {
  test::FakeClock clock;
  // Creating an image takes 12 ms of fake time and a font 3 ms, which keeps the measured times in
  // the file the same on every run. The callbacks refer to the local clock, but the loaders belong
  // to the fixture and outlive it.
  images->during_create = [&clock](const std::string&) { clock.advance_ms(12); };
  fonts->during_create = [&clock](const std::string&) { clock.advance_ms(3); };
  grm.start(grm_path(), "", 5);
  grm.register_loader("image", images);
  grm.register_loader("font", fonts);
  grm.push_group("menu");
  grm.get_group("menu")->restart_clock();
  clock.advance_ms(7);
  static_cast<void>(grm.get("image", "data/menu/back.png", ""));
  clock.advance_ms(21);
  static_cast<void>(grm.get("font", "data/fonts/big.txt", "size=12"));
  grm.save();
  grm.shutdown();  // before the clock goes

  std::ifstream file(nurax::test::source_dir() / "tests/resources/fixtures/grm.dat", std::ios::binary);
  std::ostringstream golden_bytes;
  golden_bytes << file.rdbuf();
  const std::string golden = golden_bytes.str();
  // A fixture that could not be opened gives an empty string; stopping here tells that apart from
  // a changed layout.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dir.read("grm.dat"), golden);
}

TEST_F(GrmFileTest, SavingReplacesTheFileWholeAndMakesItsFolder) {
  const std::string path = dir / "user/Tavrisk/grm.dat";
  grm.start(path, "", 0);
  grm.save();
  // Added after the first save, so finding "menu" in `again` proves that the second save's
  // contents took the place of the first's.
  grm.get_group("menu")->add("image", "a.png", "");
  grm.save();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "user/Tavrisk")) {
    names.push_back(entry.path().filename().string());
  }
  // The whole folder listing is compared, so a helper file left behind by either save would fail
  // the test.
  EXPECT_EQ(names, std::vector<std::string>{"grm.dat"});

  GroupResourceManager again;
  again.load(path);
  EXPECT_TRUE(again.find_group("menu"));
}

TEST_F(GrmFileTest, TheFallbackIsReadOnlyWhenThePrimaryGaveNoGroup) {
  const std::string fallback = dir / "data/grm.dat";
  dir.write("data/grm.dat", GrmBytes().i32(1).i32(0).u32(0).u32(1).group("shipped", {"s.png"}).bytes());

  struct Case {
    const char* name;
    std::string primary;
    bool shipped;
  };
  // What decides is whether the primary yielded a group, not whether it exists: the version 2 file
  // is there but refused, so "shipped" is read, while the version 1 file yields "own" and
  // "shipped" stays out.
  const Case cases[] = {
      {"no primary", "", true},
      {"a newer primary", GrmBytes().i32(2).i32(0).u32(0).u32(1).group("own", {"o.png"}).bytes(), true},
      {"a primary with a group", GrmBytes().i32(1).i32(0).u32(0).u32(1).group("own", {"o.png"}).bytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the primary of the previous case, so that each case sees only its own.
    std::filesystem::remove(grm_path());
    if (!c.primary.empty()) dir.write("grm.dat", c.primary);
    GroupResourceManager manager;
    manager.start(grm_path(), fallback, 0);
    EXPECT_EQ(manager.find_group("shipped") != nullptr, c.shipped);
    manager.shutdown();
  }
}

TEST(GrmReadTest, ADamagedFileKeepsWhatWasReadBeforeTheDamage) {
  // One expected time, then groups; `cut` ends the file early.
  const auto file = [](std::int32_t version, std::int32_t stamp) {
    GrmBytes bytes;
    bytes.i32(version);
    if (version > 0) bytes.i32(stamp);
    bytes.u32(1).text(key_of("image", "a.png")).u64(30);
    return bytes;
  };
  const std::string full = file(1, 0).u32(2).group("one", {"a.png"}).group("two", {"b.png"}).bytes();
  struct Case {
    const char* name;
    std::string bytes;
    std::set<std::string> groups;
    bool time;
  };
  // A refused version or stamp keeps nothing, whereas damage among the groups still leaves the
  // times, which come first. The cut at 40 falls inside the times: version, stamp and count take
  // 12 bytes, the key "image_f?_a.png_o?_" 4 + 18 and the time 8, which is 42 even before the
  // stream header is added. A group is kept only when its record was read whole, so "two" is
  // missing when its last 6 bytes are cut or its descriptor has version 1. A huge count merely
  // ends at the end of the data.
  const Case cases[] = {
      {"a whole file", full, {"one", "two"}, true},
      {"version 0 has no stamp", file(0, 0).u32(1).group("one", {"a.png"}).bytes(), {"one"}, true},
      {"version 2 is newer", file(2, 0).u32(1).group("one", {"a.png"}).bytes(), {}, false},
      {"another data stamp", file(1, 7).u32(1).group("one", {"a.png"}).bytes(), {}, false},
      {"cut inside the second group", full.substr(0, full.size() - 6), {"one"}, true},
      {"cut inside the times", full.substr(0, 40), {}, false},
      {"a descriptor of version 1",
       file(1, 0)
           .u32(2)
           .group("one", {"a.png"})
           .text("two")
           .i32(1)
           .text("two")
           .u32(1)
           .descriptor("image", "b", 1)
           .bytes(),
       {"one"},
       true},
      {"a count far beyond the bytes", file(1, 0).u32(0xFFFFFFFF).group("one", {"a.png"}).bytes(), {"one"}, true},
      {"a string longer than the file", file(1, 0).u32(1).u32(0x7FFFFFFF).text("one").bytes(), {}, true},
      {"no stream header", "grm", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nurax::test::TempDir dir;
    dir.write("grm.dat", c.bytes);
    GroupResourceManager grm;
    grm.load(dir / "grm.dat");
    for (const char* name : {"one", "two"}) {
      EXPECT_EQ(grm.find_group(name) != nullptr, c.groups.count(name) != 0) << name;
    }
    // A key without a stored time gives 0, so 30 shows that the times survived.
    EXPECT_EQ(grm.expected_time(key_of("image", "a.png")), c.time ? 30u : 0u);
  }
}

// A version 0 record ends after its descriptors; version 1 adds a count and pairs of key and
// delay. "old" stands first on purpose: looking for delays in it would consume the start of "new",
// and the 250 would not be found.
TEST(GrmReadTest, GroupRecordsOfVersion0HaveNoDelays) {
  const std::string bytes = GrmBytes()
                                .i32(1)
                                .i32(0)
                                .u32(0)
                                .u32(2)
                                .group("old", {"a.png"}, 0)
                                .text("new")
                                .i32(1)
                                .text("new")
                                .u32(1)
                                .descriptor("image", "b.png")
                                .u32(1)
                                .text(key_of("image", "b.png"))
                                .u64(250)
                                .bytes();
  nurax::test::TempDir dir;
  dir.write("grm.dat", bytes);
  GroupResourceManager grm;
  grm.load(dir / "grm.dat");
  ASSERT_TRUE(grm.find_group("old"));
  EXPECT_EQ(grm.find_group("old")->size(), 1u);
  EXPECT_TRUE(grm.find_group("old")->delays().empty());
  ASSERT_TRUE(grm.find_group("new"));
  EXPECT_EQ(grm.find_group("new")->delay_of(key_of("image", "b.png")), 250u);
}

TEST(GrmReadTest, IdsThatLeaveTheDataFolderAreDropped) {
  // A ".." is refused only as a whole path part, with either slash, so "data/a..b.png" stays.
  // Paths that begin with a slash, a backslash or a drive are dropped too.
  const std::vector<std::string> ids = {"/etc/passwd", "../x.png", "data/../../x.png", "data\\..\\x.png",
                                        "C:\\x.png",   "\\x.png",  "data/a..b.png",    "data/.hidden.png"};
  nurax::test::TempDir dir;
  dir.write("grm.dat", GrmBytes().i32(1).i32(0).u32(0).u32(1).group("g", ids).bytes());
  GroupResourceManager grm;
  grm.load(dir / "grm.dat");
  std::set<std::string> kept;
  // The group itself must survive the loss of six of its eight ids, since the result is
  // dereferenced.
  for (const ResourceDescriptor& descriptor : grm.find_group("g")->descriptors()) kept.insert(descriptor.id());
  EXPECT_EQ(kept, (std::set<std::string>{"data/a..b.png", "data/.hidden.png"}));
}

TEST(GrmReadTest, ANewerVersionIsReportedWithTheBlockName) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  nurax::test::TempDir dir;
  // The file's own version is 1 and only the group record has version 3, so the message must name
  // the block grm_group.
  dir.write("grm.dat", GrmBytes().i32(1).i32(0).u32(0).u32(1).group("g", {"a.png"}, 3).bytes());
  GroupResourceManager grm;
  grm.load(dir / "grm.dat");
  EXPECT_NE(log.text().find("Attempt to load a newer version (3) of io-block grm_group. The maximum supported "
                            "loadable version: 1"),
            std::string::npos)
      << log.text();
}

TEST_F(GrmFileTest, StatisticsListEveryGroupButNotLoad) {
  images->sizes = {{"a.png", 100}};
  images->empty_ids = {"gone.png"};
  start();
  grm.push_group("menu");
  static_cast<void>(grm.get("image", "a.png", ""));
  static_cast<void>(grm.get("image", "gone.png", ""));
  grm.get_group("menu")->add("image", "later.png", "");
  grm.write_statistics();

  const std::string text = log.text();
  EXPECT_NE(text.find("menu\n"), std::string::npos) << text;
  // Only a resource that was created shows "mem". later.png was merely added to the group, yet it
  // is listed with a load time of 1, while gone.png, created empty, is left out although it was
  // requested.
  EXPECT_NE(text.find("  image: a.png, delay:0, load_time: 1, mem: 100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  image: later.png, delay:0, load_time: 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("gone.png"), std::string::npos) << text;
  EXPECT_EQ(text.find("#not_load#\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace nurax::resources
