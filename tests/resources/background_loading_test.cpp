/*
 * Drives GroupResourceManager through fake loaders to check its background threads, its wait and
 * progress figures, and its memory accounting. The threaded tests call start with a number of
 * loaders, queue groups, and then poll until the state they expect appears, since the threads run
 * on their own schedule. A gate inside a creation freezes a loader where a test must look at a
 * state between two steps. The cleaning and memory usage tests start no threads, so their results
 * depend on sizes, priorities and holders alone.
 */
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/random.h"
#include "resources/fake_resources.h"
#include "resources/group_resource_manager.h"
#include "resources/manager_fixture.h"

namespace nurax::resources {
namespace {

using test::GrmBytes;
using test::key_of;
using test::mib;
using test::wait_until;

class BackgroundLoadingTest : public test::StartedManager {
 protected:
  void fill_group(const std::string& name, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) grm.get_group(name)->add("image", id, "");
  }
};

TEST_F(BackgroundLoadingTest, AWaitForNothingIsFinishedAtOnce) {
  start();
  WaitInfo info{true, 5, 5};
  grm.begin_wait(&info);
  EXPECT_FALSE(info.pending);
  EXPECT_EQ(info.estimate_ms, 0u);
  EXPECT_EQ(info.job_count, 0);
  EXPECT_EQ(grm.loading_progress(), 1.0f);
  EXPECT_TRUE(grm.is_finished());
}

TEST_F(BackgroundLoadingTest, AWaitForLoadedGroupsQueuesNothing) {
  start();
  grm.push_group("menu");
  static_cast<void>(grm.get("image", "a.png", ""));
  grm.wait_group("menu");
  WaitInfo info;
  grm.begin_wait(&info);
  EXPECT_FALSE(info.pending);
  EXPECT_TRUE(grm.is_finished());
}

TEST_F(BackgroundLoadingTest, ProgressIsWeightedByExpectedTimes) {
  // a.png took 30 ms and b.png 10 ms in an earlier run; c.png was never
  // timed and weighs 1.
  dir.write("grm.dat", GrmBytes()
                           .i32(1)
                           .i32(0)
                           .u32(2)
                           .text(key_of("image", "a.png"))
                           .u64(30)
                           .text(key_of("image", "b.png"))
                           .u64(10)
                           .u32(1)
                           .group("level", {"a.png", "b.png", "c.png"})
                           .bytes());
  // Holding a.png inside its creation keeps the single loader from moving on, so the progress in
  // between can be read without a race.
  images->during_create = [this](const std::string& id) {
    if (id == "a.png") gate.pass();
  };
  start(1);
  grm.wait_group("level");
  WaitInfo info;
  grm.begin_wait(&info);
  EXPECT_TRUE(info.pending);
  EXPECT_EQ(info.estimate_ms, 41u);
  EXPECT_EQ(info.job_count, 3);

  // The one loader has taken a.png, the first key, and creates it.
  ASSERT_TRUE(gate.wait_arrived(1));
  // A job counts as progress once a loader takes it: a.png's 30 of 41 are in although its creation
  // is still blocked, so full progress does not mean finished.
  EXPECT_FLOAT_EQ(grm.loading_progress(), 30.0f / 41.0f);
  EXPECT_FALSE(grm.is_finished());
  gate.open();
  ASSERT_TRUE(wait_until([this] { return grm.is_finished(); }));
  EXPECT_EQ(grm.loading_progress(), 1.0f);
  EXPECT_TRUE(grm.is_group_loaded("level"));
}

TEST_F(BackgroundLoadingTest, TheEstimateIsSharedByTheLoaders) {
  dir.write(
      "grm.dat",
      GrmBytes().i32(1).i32(0).u32(1).text(key_of("image", "a.png")).u64(41).u32(1).group("level", {"a.png"}).bytes());
  start(4);
  grm.wait_group("level");
  WaitInfo info;
  grm.begin_wait(&info);
  // The 41 ms stored for a.png are divided among four loaders in whole numbers: 41 / 4 gives 10.
  EXPECT_EQ(info.estimate_ms, 10u);
  ASSERT_TRUE(wait_until([this] { return grm.is_finished(); }));
}

TEST_F(BackgroundLoadingTest, AnUrgentJobThatAnotherLoaderCreatesWaitsForIt) {
  images->during_create = [this](const std::string& id) {
    if (id == "k.png") gate.pass();
  };
  start(2);
  fill_group("background", {"k.png"});
  grm.load_group("background", 2);
  ASSERT_TRUE(gate.wait_arrived(1));  // a loader creates k.png as a normal job

  fill_group("screen", {"k.png"});
  grm.wait_group("screen");
  WaitInfo info;
  grm.begin_wait(&info);
  EXPECT_TRUE(info.pending);
  // The other loader takes the urgent job, finds k.png in progress and makes
  // its creator urgent: the wait lasts however many steps pass.
  ASSERT_TRUE(wait_until([this] { return grm.loading_progress() == 1.0f; }));
  // Progress is already full because the urgent job was taken, so only is_finished can tell that
  // k.png is still being made; the pause gives a premature finish time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_FALSE(grm.is_finished());
  gate.open();
  ASSERT_TRUE(wait_until([this] { return grm.is_finished(); }));
  // Both groups asked for k.png, but the second request waited for the first creation instead of
  // starting its own.
  EXPECT_EQ(images->creations("k.png"), 1);
}

TEST_F(BackgroundLoadingTest, AFailingJobIsDroppedAndTheLoaderGoesOn) {
  images->during_create = [](const std::string& id) {
    if (id == "broken.png") throw std::runtime_error("cannot decode");
  };
  start(1);
  fill_group("level", {"broken.png", "fine.png"});
  grm.register_loader("gone", nullptr);  // a type whose loader went away
  grm.get_group("level")->add("gone", "x", "");
  grm.wait_group("level");
  grm.begin_wait(nullptr);
  ASSERT_TRUE(wait_until([this] { return grm.is_finished(); }));
  EXPECT_TRUE(grm.is_loaded(key_of("image", "fine.png")));
  // The ruler may queue the failed resource again as a background job, which
  // fails the same way; it never stays in progress.
  EXPECT_TRUE(wait_until([this] { return !grm.is_in_progress(key_of("image", "broken.png")); }));
  const std::string text = log.text();
  EXPECT_NE(text.find("job dropped: " + key_of("image", "broken.png") + ": cannot decode"), std::string::npos) << text;
  EXPECT_NE(text.find("no loader for typegone"), std::string::npos) << text;
}

// Linux lists one directory per thread of the process under this path, the calling thread
// included; the empty braces become the end iterator.
int ThreadCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

TEST_F(BackgroundLoadingTest, ShutdownStopsAndJoinsEveryThread) {
  const int before = ThreadCount();
  start(4);
  // The ruler and four loaders; the sanitizers' and libraries' helper
  // threads may start meanwhile, so the count after shutdown is taken
  // against the running count.
  const int running = ThreadCount();
  EXPECT_GE(running, before + 5);
  fill_group("level", {"a.png", "b.png"});
  grm.load_group("level", 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // ruler and loaders idle
  grm.shutdown();
  // A joined thread can linger in /proc for a moment after it has ended.
  EXPECT_TRUE(wait_until([running] { return ThreadCount() <= running - 5; })) << ThreadCount();
}

TEST_F(BackgroundLoadingTest, IdleThreadsSleepUntilWorkIsQueued) {
  start(4);
  // The ruler and the four loaders settle once the start's queue is read.
  ASSERT_TRUE(wait_until([this] { return grm.idle_threads() == 5; })) << grm.idle_threads();
  // A thread that polled on a timer would raise this count during the pause; an equal count shows
  // that the ruler and the loaders stayed asleep.
  const std::uint64_t wakeups = grm.idle_wakeups();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(grm.idle_wakeups(), wakeups);
  EXPECT_EQ(grm.idle_threads(), 5);
  // Queued work still wakes them, and they sleep again once it is done.
  fill_group("level", {"a.png", "b.png"});
  grm.load_group("level", 1);
  EXPECT_TRUE(wait_until([this] { return grm.is_group_loaded("level"); }));
  EXPECT_TRUE(wait_until([this] { return grm.idle_threads() == 5; }));
}

// Cleaning on a manager without threads, so that only the test frees.
TEST(CleanMemoryTest, FreesTheLeastImportantUnheldResourcesAboveTheThresholds) {
  // A resource can be kept in two ways: by a pointer the test holds, or by reporting its data in
  // use with no pointer held outside the manager.
  struct Held {
    std::string id;
    bool data_in_use;
  };
  struct Case {
    const char* name;
    std::map<std::string, std::uint32_t> sizes_mib;
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> groups;
    std::vector<Held> held;
    std::set<std::string> kept;
  };
  // Cleaning starts above a threshold, 200 MiB for priority 0 and 600 MiB for priority 3, and goes
  // on until the total is below it. With a, b and c at 100 each, 300 is above 200; freeing a
  // leaves exactly 200, which is not below, so b goes too and only c stays. A resource in two
  // groups counts at its higher priority: shared survives at 300 although a priority-0 group lists
  // it, and goes at 700.
  const Case cases[] = {
      {"exactly 200 MiB frees nothing", {{"a", 100}, {"b", 100}}, {{0, {"a", "b"}}}, {}, {"a", "b"}},
      {"priority 0 goes before priority 3", {{"low", 150}, {"high", 150}}, {{3, {"high"}}, {0, {"low"}}}, {}, {"high"}},
      {"a list stops once below its threshold",
       {{"a", 100}, {"b", 100}, {"c", 100}},
       {{0, {"a", "b", "c"}}},
       {},
       {"c"}},
      {"a priority-3 resource is kept up to 600 MiB",
       {{"shared", 300}, {"other", 10}},
       {{3, {"shared"}}, {0, {"shared", "other"}}},
       {},
       {"shared"}},
      {"and freed above it", {{"shared", 700}}, {{3, {"shared"}}, {0, {"shared"}}}, {}, {}},
      {"held resources are kept", {{"held", 300}, {"free", 300}}, {{0, {"held", "free"}}}, {{"held", false}}, {"held"}},
      {"data in use is kept", {{"busy", 300}, {"free", 100}}, {{0, {"busy", "free"}}}, {{"busy", true}}, {"busy"}},
      {"queued by no group is never a candidate", {{"loose", 300}}, {}, {}, {"loose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupResourceManager grm;
    auto images = std::make_shared<test::FakeLoader>();
    for (const auto& [id, size] : c.sizes_mib) images->sizes[id] = size * mib;
    grm.register_loader("image", images);
    std::vector<std::shared_ptr<Resource>> holders;
    for (const auto& [id, size] : c.sizes_mib) {
      // Without threads, get creates the image in this call. The local pointer ends with the loop
      // pass, so what is not put in holders is left to the manager alone.
      auto resource = std::static_pointer_cast<test::FakeResource>(grm.get("image", id, ""));
      for (const Held& held : c.held) {
        if (held.id != id) continue;
        if (held.data_in_use) {
          resource->data_in_use = true;
        } else {
          holders.push_back(resource);
        }
      }
    }
    int group_number = 0;
    for (const auto& [priority, ids] : c.groups) {
      const std::string name = "g" + std::to_string(group_number++);
      for (const std::string& id : ids) grm.get_group(name)->add("image", id, "");
      // No loader runs to take these jobs; the call is what ties a priority to the resources and
      // makes them candidates for cleaning.
      grm.load_group(name, priority);
    }

    grm.clean_memory();
    std::set<std::string> kept;
    for (const auto& [id, size] : c.sizes_mib) {
      if (grm.is_loaded(key_of("image", id))) kept.insert(id);
    }
    EXPECT_EQ(kept, c.kept);
    grm.shutdown();
  }
}

TEST(MemoryUsageTest, CountsWhatIsHeldOutsideTheTableAsInUse) {
  GroupResourceManager grm;
  auto images = std::make_shared<test::FakeLoader>();
  images->sizes = {{"held", 10}, {"busy", 20}, {"free", 40}};
  grm.register_loader("image", images);
  const auto held = grm.get("image", "held", "");
  // The pointer is gone after this statement, so busy counts as in use by its flag alone: 10 held
  // + 20 busy = 30 of the 70 in total.
  std::static_pointer_cast<test::FakeResource>(grm.get("image", "busy", ""))->data_in_use = true;
  static_cast<void>(grm.get("image", "free", ""));
  MemoryUsage usage;
  grm.memory_usage(usage);
  EXPECT_EQ(usage.total, 70u);
  EXPECT_EQ(usage.in_use, 30u);
  grm.shutdown();
}

// Many groups loading, waiting and being cleaned at once, with nested
// requests and failing creations, for the thread sanitizer to watch.
TEST_F(BackgroundLoadingTest, StressOfGroupsLoadingWaitingAndCleaning) {
  images->default_size = 40 * mib;  // a few dozen exceed every threshold
  images->empty_ids = {"i7", "i23"};
  images->during_create = [](const std::string& id) {
    if (id == "i13") throw std::runtime_error("cannot decode");
  };
  fonts->default_size = 1 * mib;
  // Creating a font asks the manager for an image from inside create, so the manager is entered
  // again by the thread that is already making a resource for it.
  fonts->during_create = [this](const std::string& id) { static_cast<void>(grm.get("image", "glyphs_" + id, "")); };
  const int threads_before = ThreadCount();
  start(4);

  // A fixed seed makes the picks the same in each run; they are drawn on the test's thread alone,
  // so only the timing of the threads varies.
  std::uint32_t seed = 36;
  const auto pick = [&seed](int n) { return platform::next_classic_rand(seed) % n; };
  const int group_count = 12;
  for (int g = 0; g < group_count; ++g) {
    const auto group = grm.get_group("g" + std::to_string(g));
    for (int r = 0; r < 8; ++r) group->add("image", "i" + std::to_string(pick(40)), "");
    group->add("font", "f" + std::to_string(pick(6)), "");
  }
  const auto group_name = [&] { return "g" + std::to_string(pick(group_count)); };

  for (int round = 0; round < 120; ++round) {
    grm.push_group(group_name());
    grm.get_group(group_name())->restart_clock();
    for (int r = 0; r < 3; ++r) {
      // Each request has its own try, so a failed one skips neither the remaining requests nor the
      // pop_group that must match the push above.
      try {
        // Ids reach i44 while the groups were filled from i0 to i39, so some images start outside
        // those groups; the pointer is dropped at once and does not keep the resource from being
        // cleaned.
        const auto held = grm.get(r == 0 ? "font" : "image", "i" + std::to_string(pick(45)), "");
      } catch (const std::runtime_error&) {
        // i13 fails to create: reported by the manager's caller, here.
      }
    }
    grm.pop_group();
    grm.load_group(group_name(), pick(4));
    if (pick(3) == 0) grm.unload_group(group_name());
    if (round % 10 == 9) {
      grm.wait_group(group_name());
      grm.wait_group(group_name());
      WaitInfo info;
      grm.begin_wait(&info);
      ASSERT_TRUE(wait_until([this] {
        const float progress = grm.loading_progress();
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
        return grm.is_finished();
      }));
    }
    if (round % 25 == 24) {
      grm.check_and_reload();
      MemoryUsage usage;
      grm.memory_usage(usage);
      // The loaders may change the table meanwhile, so no exact amount can be expected, only that
      // what is in use is a part of the total.
      EXPECT_LE(usage.in_use, usage.total);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  grm.write_statistics();
  grm.save();
  grm.shutdown();
  EXPECT_EQ(ThreadCount(), threads_before);
}

}  // namespace
}  // namespace nurax::resources
