/*
 * Exercises the manager in memory: what a request creates and records, what counts as nested, and
 * in which order queued groups are loaded. A request is recorded in the group on top of the stack
 * and in the not-load group, and a resource already in the table is returned without another
 * creation. Requests made while another resource is being created or reloaded are marked nested
 * and stay out of the stacked group. The queue tests use a manager that was never started:
 * load_group() fills the queue, rebuild_jobs() turns it into jobs, and load_step() works them off.
 */
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "resources/fake_resources.h"
#include "resources/group.h"
#include "resources/group_resource_manager.h"
#include "resources/manager_fixture.h"

namespace nurax::resources {
namespace {

using test::key_of;

class GroupResourceManagerTest : public test::StartedManager {};

TEST_F(GroupResourceManagerTest, ARepeatedRequestCreatesOnceAndIsRecordedEachTime) {
  start();
  grm.push_group("menu");
  const auto first = grm.get("image", "a.png", "");
  // Both records are emptied so that what they hold afterwards can only come from the second
  // request, which creates nothing.
  grm.get_group("menu")->clear();
  grm.get_group(GroupResourceManager::not_load_group_name)->clear();
  const auto second = grm.get("image", "a.png", "");

  EXPECT_EQ(first, second);
  EXPECT_EQ(images->creations("a.png"), 1);
  const std::set<std::string> recorded{key_of("image", "a.png")};
  EXPECT_EQ(keys_of("menu"), recorded);
  EXPECT_EQ(keys_of(GroupResourceManager::not_load_group_name), recorded);
  // The unnamed group lies under "menu" on the stack, and only the top one records.
  EXPECT_TRUE(keys_of("").empty());
}

TEST_F(GroupResourceManagerTest, NestedRequestsStayOutOfGroupsAndOutOfTheLeakReport) {
  // The image is requested from inside the font's creation, which is what makes big.png nested.
  fonts->during_create = [this](const std::string& id) { static_cast<void>(grm.get("image", id + ".png", "")); };
  start();
  grm.push_group("menu");
  const auto font = grm.get("font", "big", "");
  const auto image = grm.find(key_of("image", "big.png"));
  ASSERT_TRUE(image);

  EXPECT_TRUE(grm.is_nested(key_of("image", "big.png")));
  EXPECT_FALSE(grm.is_nested(key_of("font", "big")));
  EXPECT_EQ(keys_of("menu"), std::set<std::string>{key_of("font", "big")});
  // The not-load group records the nested image too, hence two keys here against one in "menu".
  EXPECT_EQ(keys_of(GroupResourceManager::not_load_group_name).size(), 2u);

  // `font` and `image` are both still held at this point, yet only the font is reported. The
  // test's own pointer is one of the two references counted.
  grm.shutdown();
  const std::string text = log.text();
  EXPECT_NE(text.find("[resources] error: big ref counter: 2, size: 0"), std::string::npos) << text;
  EXPECT_EQ(text.find("big.png ref counter"), std::string::npos) << text;
}

TEST_F(GroupResourceManagerTest, AFailedCreationLeavesNoMarkBehind) {
  // The font's own request fails: no loader for "sound".
  fonts->during_create = [this](const std::string&) { static_cast<void>(grm.get("sound", "click", "")); };
  start();
  grm.push_group("menu");
  try {
    static_cast<void>(grm.get("font", "big", ""));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The type name is appended with nothing in between, which gives "typesound".
    EXPECT_STREQ(e.what(), "no loader for typesound");
  }
  // The exception leaves two requests, the sound's inside the font's, and both keys must lose
  // their in-progress mark on the way out.
  EXPECT_FALSE(grm.is_loaded(key_of("font", "big")));
  EXPECT_FALSE(grm.is_in_progress(key_of("font", "big")));
  EXPECT_FALSE(grm.is_in_progress(key_of("sound", "click")));

  // The thread's loading key is back to none: the next request is the
  // group's own, not nested.
  static_cast<void>(grm.get("image", "after.png", ""));
  EXPECT_FALSE(grm.is_nested(key_of("image", "after.png")));
  EXPECT_EQ(keys_of("menu").count(key_of("image", "after.png")), 1u);
}

TEST_F(GroupResourceManagerTest, AfterTheLastPopOnlyNotLoadRecords) {
  start();
  grm.pop_group();  // the unnamed group start pushed
  grm.pop_group();  // an empty stack stays empty
  static_cast<void>(grm.get("image", "a.png", ""));
  EXPECT_TRUE(keys_of("").empty());
  EXPECT_EQ(keys_of(GroupResourceManager::not_load_group_name).count(key_of("image", "a.png")), 1u);
}

TEST_F(GroupResourceManagerTest, CheckAndReloadDropsEmptyResourcesAndReloadsTheOthers) {
  images->empty_ids = {"missing.png"};
  start();
  grm.push_group("menu");
  const auto kept = std::static_pointer_cast<test::FakeResource>(grm.get("image", "a.png", ""));
  static_cast<void>(grm.get("image", "missing.png", ""));
  // This request adds an entry to the table while check_and_reload() is still running, so the
  // reload must cope with the table growing under it. part.png counts as nested, just as if it had
  // been requested during a creation.
  kept->on_reload = [this] { static_cast<void>(grm.get("image", "part.png", "")); };

  grm.check_and_reload();

  EXPECT_FALSE(grm.is_loaded(key_of("image", "missing.png")));
  EXPECT_EQ(kept->reloads, 1);
  EXPECT_TRUE(grm.is_nested(key_of("image", "part.png")));
  EXPECT_EQ(keys_of("menu").count(key_of("image", "part.png")), 0u);
  // The next request creates the dropped one afresh.
  static_cast<void>(grm.get("image", "missing.png", ""));
  // One creation came before the drop and one after it; had the empty resource stayed in the
  // table, the count would still be 1.
  EXPECT_EQ(images->creations("missing.png"), 2);
}

TEST_F(GroupResourceManagerTest, CreationTimesAreMeasuredAndSavedAsExpectedTimes) {
  test::FakeClock clock;
  // The clock moves only inside the creation, so the measured time is exactly 25 ms for slow.png
  // and 0 for quick.png.
  images->during_create = [&clock](const std::string& id) { clock.advance_ms(id == "slow.png" ? 25 : 0); };
  start();
  static_cast<void>(grm.get("image", "slow.png", ""));
  static_cast<void>(grm.get("image", "quick.png", ""));
  grm.save();
  grm.shutdown();

  GroupResourceManager again;
  again.start(grm_path(), "", 0);
  EXPECT_EQ(again.expected_time(key_of("image", "slow.png")), 25u);
  EXPECT_EQ(again.expected_time(key_of("image", "quick.png")), 0u);
  again.shutdown();
}

// The load queue of a manager without threads, turned into jobs and
// created on the test's thread in job order.
TEST(GroupLoadQueueTest, JobsFollowPriorityThenTheLatestGroup) {
  // `loads` holds the load_group() calls in order, and `created` the ids the loader is then
  // expected to create, in order.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::int32_t>> loads;
    std::vector<std::string> created;
  };
  // Among equal priorities the group queued last goes first, so A then B gives b1, a1, a2. Asking
  // for A at 2 again leaves its place alone, but A going to 1 and back to 2 queues it anew after
  // B, which gives a1, a2, b1. In the shared case a1 belongs to both A and C; C has priority 3, so
  // a1 and c1 come first and A at 1 has only a2 left. Priorities 4 and -1 are refused, so nothing
  // is created.
  const Case cases[] = {
      {"equal priorities: the group queued last first", {{"A", 2}, {"B", 2}}, {"b1", "a1", "a2"}},
      {"the higher priority first", {{"A", 3}, {"B", 2}}, {"a1", "a2", "b1"}},
      {"the same priority again changes nothing", {{"A", 2}, {"B", 2}, {"A", 2}}, {"b1", "a1", "a2"}},
      {"a new priority goes behind its equals", {{"A", 2}, {"B", 2}, {"A", 1}, {"A", 2}}, {"a1", "a2", "b1"}},
      {"priority 0 creates nothing", {{"A", 0}, {"B", 1}}, {"b1"}},
      {"a shared resource goes with the most important group", {{"A", 1}, {"C", 3}}, {"a1", "c1", "a2"}},
      {"a priority outside 0 to 3 is refused", {{"A", 4}, {"B", -1}}, {}},
      {"loaded resources get no job", {{"L", 2}}, {"a2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupResourceManager grm;
    auto images = std::make_shared<test::FakeLoader>();
    grm.register_loader("image", images);
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"A", {"a1", "a2"}}, {"B", {"b1"}}, {"C", {"a1", "c1"}}, {"L", {"loaded", "a2"}}};
    for (const auto& [name, ids] : groups) {
      for (const std::string& id : ids) grm.get_group(name)->add("image", id, "");
    }
    // Requested before anything is queued, so it is in the table when the jobs are built and is
    // the first entry in the loader's calls.
    static_cast<void>(grm.get("image", "loaded", ""));

    for (const auto& [name, priority] : c.loads) grm.load_group(name, priority);
    // Must follow the load_group() calls, since the jobs are built from the queue as it stands
    // here.
    grm.rebuild_jobs();
    // load_step() returns false once there is nothing left to create.
    while (grm.load_step()) {
    }
    std::vector<std::string> created = images->calls();
    created.erase(created.begin());  // "loaded"
    EXPECT_EQ(created, c.created);
    grm.shutdown();
  }
}

TEST(GroupLoadQueueTest, AGroupIsLoadedWhenEveryResourceIsInTheTable) {
  GroupResourceManager grm;
  grm.register_loader("image", std::make_shared<test::FakeLoader>());
  grm.get_group("A")->add("image", "a1", "");
  grm.get_group("A")->add("image", "a2", "");
  grm.get_group("empty");

  EXPECT_FALSE(grm.is_group_loaded("A"));
  // With no descriptors there is nothing to wait for, so an existing empty group counts as loaded,
  // while a name without a group does not.
  EXPECT_TRUE(grm.is_group_loaded("empty"));
  EXPECT_FALSE(grm.is_group_loaded("unknown"));
  grm.load_group("A", 2);
  grm.rebuild_jobs();
  while (grm.load_step()) {
  }
  EXPECT_TRUE(grm.is_group_loaded("A"));
  grm.shutdown();
}

TEST(GroupTest, DelaysCountFromTheLastRestartOfTheClock) {
  test::FakeClock clock;
  Group group("menu");
  const std::string a = key_of("image", "a");
  const std::string b = key_of("image", "b");

  clock.advance_ms(500);
  group.add("image", "a", "");
  EXPECT_EQ(group.delay_of(a), 0u);  // a new group's clock stands at 0

  group.restart_clock();
  clock.advance_ms(40);
  group.add("image", "b", "");
  clock.advance_ms(30);
  // Adding "a" again replaces its delay of 0 with 40 + 30 = 70 but makes no second entry, so the
  // size stays 2.
  group.add("image", "a", "");
  EXPECT_EQ(group.delay_of(b), 40u);
  EXPECT_EQ(group.delay_of(a), 70u);  // the latest request counts
  EXPECT_EQ(group.size(), 2u);
  // A key that was never added gives this constant, so callers have to compare with it before
  // using the result as a time.
  EXPECT_EQ(group.delay_of(key_of("image", "never")), Group::unknown_delay_ms);

  group.clear();
  EXPECT_EQ(group.size(), 0u);
  EXPECT_EQ(group.delay_of(a), 70u);  // clearing keeps the delays
}

}  // namespace
}  // namespace nurax::resources
