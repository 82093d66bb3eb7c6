/*
 * Checks the profiler's trees and the text reports made from them. ProfileScope objects open and
 * close nodes while a fake clock supplies the time, so the expected lines can be exact. Trees
 * outlive the tests, which is why the fixture resets them first and section_with picks out the
 * tree a test is about. In a line, the first percentage is the share of the whole, and the one in
 * brackets is how much of the node its children cover. Times are in seconds and averages in
 * milliseconds.
 */
#include "foundation/profile/profile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "fake_clock.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

// The profiler keeps every tree for the whole run, so each test starts from
// a reset and looks only at the lines of its own scopes: nodes of earlier
// tests are at 0 % and fall below the minimum.
class Profiler : public ::testing::Test {
 protected:
  // The fixture's clock member is constructed before SetUp runs, so the reset already reads the
  // fake time.
  void SetUp() override { reset_profile(); }

  static std::string report(float min_percent = 1.0f) {
    std::ostringstream out;
    write_profile_report(out, min_percent);
    return out.str();
  }

  // The part of a report about the one thread whose tree holds the text.
  static std::string section_with(const std::string& report, const std::string& text) {
    // This line opens the section of each thread, so a section reaches from one marker to the next
    // or to the end of the report.
    const std::string marker = "Time lost on profile: ";
    for (std::size_t at = report.find(marker); at != std::string::npos;) {
      const std::size_t next = report.find(marker, at + 1);
      std::string section = report.substr(at, next == std::string::npos ? next : next - at);
      if (section.find(text) != std::string::npos) return section;
      at = next;
    }
    return "";
  }

  // Must live as long as the scopes of a test, because they read the time when they open and when
  // they close.
  test::FakeClock clock;
};

TEST_F(Profiler, ThreeTenMillisecondEntriesUnderMain) {
  {
    ProfileScope main("Main");
    for (int i = 0; i < 3; ++i) {
      ProfileScope step("step");
      clock.advance_ms(10);
    }
  }
  // Three entries of 10 ms make 0.03 s with an average of 30 / 3 = 10 ms. "step" has no children
  // and so gets no brackets.
  EXPECT_EQ(section_with(report(), "  Main: "),
            "Time lost on profile: 0\n"
            "all: 100.00%[100.00]. time: 0.03\n"
            "  Main: 100.00%[100.00]. time: 0.03. n: 1. average: 30.00\n"
            "    step: 100.00%. time: 0.03. n: 3. average: 10.00\n");
}

// Nodes are told apart by the address of the name and not by its text. Two named arrays are used
// because equal string literals may share one address. The shares are 10 and 30 of 40 ms.
TEST_F(Profiler, SameTextFromTwoConstantsMakesTwoSiblings) {
  static const char first[] = "twin";
  static const char second[] = "twin";
  {
    ProfileScope main("Main twins");
    {
      ProfileScope a(first);
      clock.advance_ms(10);
    }
    {
      ProfileScope b(second);
      clock.advance_ms(30);
    }
  }
  const std::string text = report();
  EXPECT_NE(text.find("    twin: 25.00%. time: 0.01. n: 1. average: 10.00\n"
                      "    twin: 75.00%. time: 0.03. n: 1. average: 30.00\n"),
            std::string::npos)
      << text;
}

TEST_F(Profiler, NodeBelowTheMinimumIsLeftOutWithItsSubtree) {
  // Shares as a report computes them; the child's larger share must not
  // bring its parent back.
  ProfileNode root;
  // The fake clock runs at 1,000,000 ticks a second, so this is the 2.00 s in the report.
  root.ticks = 2'000'000;
  root.percent = 100;
  const auto add = [](ProfileNode& parent, const char* name, std::int64_t ticks, double percent,
                      int count) -> ProfileNode& {
    parent.children.push_back(std::make_unique<ProfileNode>());
    ProfileNode& node = *parent.children.back();
    node.name = name;
    node.ticks = ticks;
    node.percent = percent;
    node.count = count;
    return node;
  };
  add(root, "big", 1'990'000, 99.5, 1);
  ProfileNode& small = add(root, "small", 10'000, 0.5, 2);
  // A count of 0 makes the report leave out "n" and "average".
  add(small, "inner", 40'000, 2.0, 0);

  std::ostringstream pruned;
  write_profile_node(pruned, "", "all", root, 1.0f);
  // The brackets of "all" still say 100.00, because the share of a child that is left out is
  // counted in the sum: 99.5 + 0.5.
  EXPECT_EQ(pruned.str(),
            "all: 100.00%[100.00]. time: 2.00\n"
            "  big: 99.50%. time: 1.99. n: 1. average: 1990.00\n");

  std::ostringstream all;
  // The share 0.5 equals the minimum and is kept, as only smaller shares are dropped. "small" then
  // shows 2.0 / 0.5 = 400 % in brackets.
  write_profile_node(all, "", "all", root, 0.5f);
  EXPECT_EQ(all.str(),
            "all: 100.00%[100.00]. time: 2.00\n"
            "  big: 99.50%. time: 1.99. n: 1. average: 1990.00\n"
            "  small: 0.50%[400.00]. time: 0.01. n: 2. average: 5.00\n"
            "    inner: 2.00%. time: 0.04\n");
}

TEST_F(Profiler, ScopeOpenAcrossAResetCountsFromTheResetOn) {
  // Stays open to the end of the test, so both reports have to include the time of a scope that is
  // still running.
  ProfileScope main("Main open");
  clock.advance_ms(50);
  {
    ProfileScope before("before reset");
    clock.advance_ms(10);
  }
  reset_profile();
  clock.advance_ms(20);
  // The 60 ms before the reset are gone and the open scope counts as one entry. The brackets show
  // 0.00 because "before reset" remains as a child without time.
  EXPECT_EQ(section_with(report(), "Main open"),
            "Time lost on profile: 0\n"
            "all: 100.00%[100.00]. time: 0.02\n"
            "  Main open: 100.00%[0.00]. time: 0.02. n: 1. average: 20.00\n");

  // What the developer key does: report, then reset; the scope stays open.
  reset_profile();
  clock.advance_ms(30);
  EXPECT_NE(report().find("  Main open: 100.00%[0.00]. time: 0.03. n: 1. average: 30.00\n"), std::string::npos);
}

TEST_F(Profiler, OverheadIsTakenOutOncePerReport) {
  // At 1,000,000 ticks a second, 1000 ticks are 1 ms.
  clock.step_per_read = 1000;  // every clock read costs a millisecond
  {
    ProfileScope main("Main costly");
    for (int i = 0; i < 3; ++i) {
      ProfileScope step("costly step");
      clock.advance_ms(20);
    }
  }
  // Each opening and each closing books one read's worth (1 ms); a step
  // measures 21 ms of which 2 ms are the profiler's own.
  const std::string expected =
      "Time lost on profile: 0.008\n"
      "all: 100.00%[100.00]. time: 0.06\n"
      "  Main costly: 100.00%[87.69]. time: 0.06. n: 1. average: 65.00\n"
      "    costly step: 87.69%. time: 0.06. n: 3. average: 19.00\n";
  EXPECT_EQ(section_with(report(), "Main costly"), expected);
  // The overhead must not be subtracted from the stored ticks again by each report.
  EXPECT_EQ(section_with(report(), "Main costly"), expected) << "a second report changes nothing";
}

// The second argument hangs a node under the root instead of under the current scope. The inner
// entry adds to the count but not to the time, as its 10 ms already lie within the outer 30 ms.
TEST_F(Profiler, ScopeEnteredAgainFromTheRootKeepsTheTreeIntact) {
  {
    ProfileScope main("Main again");
    {
      ProfileScope outer("global", true);
      clock.advance_ms(10);
      {
        ProfileScope inner("global", true);
        clock.advance_ms(10);
      }
      clock.advance_ms(10);
    }
    // Lands under "Main again", which shows that closing the outer scope went back to where it was
    // opened and not to the root.
    ProfileScope after("after global");
    clock.advance_ms(10);
  }
  const std::string text = report();
  // The 30 ms count both for "Main again" and for "global", so the whole is 40 + 30 = 70 ms and
  // "global" has 30 / 70 = 42.86 %.
  EXPECT_NE(text.find("all: 100.00%[100.00]. time: 0.07\n"
                      "  Main again: 57.14%[25.00]. time: 0.04. n: 1. average: 40.00\n"
                      "    after global: 14.29%. time: 0.01. n: 1. average: 10.00\n"
                      "  global: 42.86%. time: 0.03. n: 2. average: 15.00\n"),
            std::string::npos)
      << text;
}

TEST_F(Profiler, EachThreadGetsItsOwnTree) {
  std::thread worker([&] {
    ProfileScope scope("worker scope");
    clock.advance_ms(10);
  });
  // Joined before the main thread opens its scope, because both threads move the same fake clock.
  // The finished thread's tree must still appear in the report.
  worker.join();
  {
    ProfileScope scope("main thread scope");
    clock.advance_ms(10);
  }
  const std::string text = report();
  const std::string worker_part = section_with(text, "worker scope");
  EXPECT_NE(worker_part.find("  worker scope: 100.00%. time: 0.01"), std::string::npos) << text;
  EXPECT_EQ(worker_part.find("main thread scope"), std::string::npos) << text;
  EXPECT_NE(section_with(text, "main thread scope"), "");
}

TEST_F(Profiler, ReportFileIsRewrittenWhole) {
  test::TempDir dir;
  // Longer than the report, so leftover "x" characters would show if the file were overwritten
  // without being cut.
  dir.write("profile.log", std::string(10000, 'x'));
  {
    ProfileScope scope("file scope");
    clock.advance_ms(10);
  }
  ASSERT_TRUE(write_profile_report(1.0f, (dir / "profile.log").c_str()));
  // The fake clock stands still, so a report made now has the same text as the one in the file.
  EXPECT_EQ(dir.read("profile.log"), report());
  // A missing folder is not created; the call reports the failure.
  EXPECT_FALSE(write_profile_report(1.0f, (dir / "missing/profile.log").c_str()));
}

}  // namespace
}  // namespace nurax
