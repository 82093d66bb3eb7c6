#include "lark/gui/grm_loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "lark/gui/screens/screen_system.h"

namespace nurax::lark {
namespace {

using Strings = std::vector<std::string>;

// A manager whose answers the test sets; logs the calls.
class FakeWait : public GroupWait {
 public:
  explicit FakeWait(Strings& log) : log_(log) {}
  void wait_group(const std::string& name) override { log_.push_back("wait " + name); }
  resources::WaitInfo begin_wait() override {
    log_.push_back("begin");
    return info;
  }
  float loading_progress() const override { return progress; }
  bool is_finished() const override { return finished; }

  resources::WaitInfo info;
  float progress = 0;
  bool finished = false;

 private:
  Strings& log_;
};

class HookedLoadingScreen : public GrmLoadingScreen {
 public:
  HookedLoadingScreen(std::unique_ptr<FakeWait> wait, Strings& log) : GrmLoadingScreen(std::move(wait)), log_(log) {}
  void on_loading_estimate(float seconds, std::int32_t count) override {
    log_.push_back("estimate " + std::to_string(seconds) + " " + std::to_string(count));
  }

 private:
  Strings& log_;
};

// 0.1-second steps on an 800 by 600 application.
class GrmLoadingScreenTest : public ::testing::Test {
 protected:
  GrmLoadingScreenTest() {
    app.mUpdateTime = 100;
    app.mWidth = 800;
    app.mHeight = 600;
  }

  // Shown with the groups and a callback that logs; the stack has applied
  // the show (and started the screen).
  void show(std::uint64_t estimate_ms, bool pending) {
    auto fake = std::make_unique<FakeWait>(log);
    fake->info = {pending, estimate_ms, 7};
    wait = fake.get();
    screen = std::make_shared<HookedLoadingScreen>(std::move(fake), log);
    screen->set_groups({"b", "a"});
    screen->set_callback([this] { log.push_back("loaded"); });
    system.show(screen);
    system.calculate();
  }

  Lark::LarkAppBase app;
  screens::ScreenSystem system;
  Strings log;
  FakeWait* wait = nullptr;
  std::shared_ptr<HookedLoadingScreen> screen;
};

TEST_F(GrmLoadingScreenTest, NothingPendingClosesAtStartAndCallsBack) {
  show(0, false);
  // A zero estimate is taken as the shortest pace.
  EXPECT_EQ(log, (Strings{"wait a", "wait b", "begin", "loaded", "estimate 0.001000 7"}));
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(app.mLoadingMode);
}

TEST_F(GrmLoadingScreenTest, PendingGroupsKeepTheScreenUpInLoadingMode) {
  show(2500, true);
  EXPECT_EQ(log, (Strings{"wait a", "wait b", "begin", "estimate 2.500000 7"}));
  EXPECT_FLOAT_EQ(screen->rate(), 2.5f);
  EXPECT_EQ(system.top(), screen);
  EXPECT_TRUE(app.mLoadingMode);
  EXPECT_EQ(screen->control().dimensions(), (math::Dimensions2<int>{800, 600}));
}

TEST_F(GrmLoadingScreenTest, ThePaceFollowsTheRealProgress) {
  show(2000, true);
  struct Frame {
    float real;
    float rate;
    float displayed;
  };
  // Rate 2 s, steps of 0.1 s.
  const Frame frames[] = {
      {0.5f, 2.0f / 1.1f, 0.055f},  // far ahead of the bar: faster, and the bar moves
      {0.03f, 2.0f, 0.03f},         // behind the bar: pulled back and slowed down
      {0.035f, 2.0f, 0.08f},        // within 1.2 times: the bar passes the real value...
      {0.035f, 2.2f, 0.035f},       // ...and is pulled back only in the next frame
      {0.035f, 2.2f, 0.035f},       // level: nothing changes
  };
  for (const Frame& frame : frames) {
    wait->progress = frame.real;
    system.calculate();
    EXPECT_NEAR(screen->rate(), frame.rate, 1e-5f) << frame.real;
    EXPECT_NEAR(screen->displayed_progress(), frame.displayed, 1e-5f) << frame.real;
  }
}

TEST_F(GrmLoadingScreenTest, StaysUntilTheBarIsFullAndTheManagerFinished) {
  show(500, true);
  wait->progress = 1;
  int frames = 0;
  while (screen->displayed_progress() <= 0.9999f && frames++ < 100) system.calculate();
  ASSERT_GT(screen->displayed_progress(), 0.9999f);
  EXPECT_EQ(system.top(), screen);  // the manager still works

  system.calculate();
  EXPECT_EQ(system.top(), screen);

  wait->finished = true;
  system.calculate();
  EXPECT_TRUE(system.empty());
  EXPECT_FALSE(app.mLoadingMode);
  EXPECT_EQ(log.back(), "loaded");
  EXPECT_EQ(std::count(log.begin(), log.end(), "loaded"), 1);
}

TEST_F(GrmLoadingScreenTest, AFinishedManagerWaitsForTheBar) {
  show(1000, true);
  wait->progress = 1;
  wait->finished = true;
  system.calculate();
  EXPECT_EQ(system.top(), screen);
  EXPECT_LT(screen->displayed_progress(), 0.9999f);
}

TEST_F(GrmLoadingScreenTest, TheBarsStartAtTheScreenOffset) {
  app.mWidth = 40;
  app.mHeight = 30;
  app.GetScreenOffset()->x = 5;
  show(220, true);  // one frame at real 0.5 brings the bar to half way
  wait->progress = 0.5f;
  system.calculate();
  ASSERT_NEAR(screen->displayed_progress(), 0.5f, 1e-4f);

  wait->progress = 0.25f;
  Lark::MemoryImage target;
  target.Create(50, 30);
  {
    Lark::Graphics g(&target);
    screen->draw(&g);
  }
  const auto pixel = [&](int x, int y) { return target.GetBits()[y * 50 + x]; };
  const std::uint32_t black = 0xFF000000u;
  const std::uint32_t white = 0xFFFFFFFFu;
  const std::uint32_t red = 0xFFFF0000u;
  EXPECT_EQ(pixel(4, 5), 0u);  // left of the offset: untouched
  EXPECT_EQ(pixel(5, 0), white);
  EXPECT_EQ(pixel(24, 9), white);  // 40 x 0.5 = 20 wide
  EXPECT_EQ(pixel(25, 9), black);
  EXPECT_EQ(pixel(5, 10), red);
  EXPECT_EQ(pixel(14, 29), red);  // 40 x 0.25 = 10 wide, 20 high
  EXPECT_EQ(pixel(15, 29), black);
  EXPECT_EQ(pixel(44, 29), black);
}

TEST(GrmLoadingScreenInstall, ScreensWithGroupsGetAGrmLoadingScreen) {
  install_grm_loading_screen();
  const std::shared_ptr<GroupLoadingScreen> made = make_loading_screen();
  set_loading_screen_factory(nullptr);
  EXPECT_NE(dynamic_cast<GrmLoadingScreen*>(made.get()), nullptr);
}

TEST(GrmLoadingScreenInstall, WithoutAManagerNothingIsPending) {
  const std::unique_ptr<GroupWait> wait = application_group_wait();
  wait->wait_group("Menu");
  EXPECT_FALSE(wait->begin_wait().pending);
  EXPECT_EQ(wait->loading_progress(), 1.0f);
  EXPECT_TRUE(wait->is_finished());
}

}  // namespace
}  // namespace nurax::lark
