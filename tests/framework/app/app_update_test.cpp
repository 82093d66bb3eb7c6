#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/app/app_test_support.h"
#include "framework/app/rand.h"
#include "platform/window/messages.h"

namespace Lark {
namespace {

using test::AppTest;
using test::TestApp;

// Runs steps of the loop until the widgets draw once more; the log then ends
// with that draw.
void StepUntilDraw(TestApp& app) {
  const int draws = app.mWidgets.Count('D');
  for (int i = 0; i < 10000 && app.mWidgets.Count('D') == draws; ++i) {
    bool updated = false;
    ASSERT_TRUE(app.UpdateAppStep(updated));
  }
  ASSERT_GT(app.mWidgets.Count('D'), draws) << "no draw";
}

void Steps(TestApp& app, int count) {
  for (int i = 0; i < count; ++i) {
    bool updated = false;
    app.UpdateAppStep(updated);
  }
}

TEST_F(AppTest, AStallIsCaughtUpBeforeTheNextDraw) {
  TestApp app;
  StepUntilDraw(app);
  app.mWidgets.mLog.clear();
  app.mTestClock.mSlept.clear();
  app.mTestClock.mNow += 50;
  StepUntilDraw(app);
  EXPECT_EQ(app.mWidgets.mLog, "UUUUUD");
  EXPECT_TRUE(app.mTestClock.mSlept.empty());
  // Then the loop sleeps out the rest of each period: one update, one draw.
  app.mWidgets.mLog.clear();
  for (int i = 0; i < 3; ++i) StepUntilDraw(app);
  EXPECT_EQ(app.mWidgets.mLog, "UDUDUD");
  EXPECT_EQ(app.mTestClock.mSlept, (std::vector<std::uint32_t>{10, 10, 10}));
  EXPECT_EQ(app.mUpdateTime, 10);
}

TEST_F(AppTest, ADoubledSpeedDrawsAtLeastEveryTwentiethUpdate) {
  TestApp app;
  app.mUpdateMultiplier = 2;
  StepUntilDraw(app);
  app.mTestClock.mNow += 5000;  // far more than the accumulator keeps
  for (int i = 0; i < 4; ++i) {
    app.mWidgets.mLog.clear();
    StepUntilDraw(app);
    EXPECT_EQ(app.mWidgets.mLog, std::string(19, 'U') + "D");
  }
}

// Game time runs at the multiplier: over a stretch of real time the loop
// makes real time x multiplier / frame time updates, also on the display's
// refresh. Fractional periods leave waits of less than a millisecond; the
// test clock moves only while the application sleeps, so a loop that spins
// on such a wait instead of sleeping never comes back.
TEST_F(AppTest, EachCallOfUpdateAppUpdatesAtTheMultipliedPace) {
  struct Case {
    double multiplier;
    bool vsyncUpdates;  // a refresh of 1000 / 60 ms
  };
  for (const Case& c :
       {Case{0.25, false}, Case{1.5, false}, Case{8, false}, Case{0.0625, false}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE(testing::Message() << "multiplier " << c.multiplier << (c.vsyncUpdates ? " on vsync" : ""));
    TestApp app;
    app.mUpdateMultiplier = c.multiplier;
    if (c.vsyncUpdates) {
      app.mVSyncUpdates = true;
      app.mRefreshRate = 60;
    }
    const std::uint32_t start = app.mTestClock.mNow;
    for (int i = 0; i < 100; ++i) {
      const int before = app.mUpdateCount;
      ASSERT_TRUE(app.UpdateApp());
      ASSERT_GT(app.mUpdateCount, before);
    }
    const double realMs = app.mTestClock.mNow - start;
    const double msPerUpdate = app.mFrameTime / c.multiplier;
    EXPECT_NEAR(app.mUpdateCount, realMs / msPerUpdate, 3);
  }
}

// Paused, at speed 0 or with the demo paused nothing is updated; each call
// comes back after one pass, which waits a frame instead of spinning, and
// the updates go on once the pause ends.
TEST_F(AppTest, UpdateAppComesBackWhenNothingIsUpdated) {
  const std::vector<std::function<void(TestApp&, bool)>> pauses = {
      [](TestApp& app, bool on) { app.mLoopMode = on ? loop_mode_paused : loop_mode_normal; },
      [](TestApp& app, bool on) { app.mUpdateMultiplier = on ? 0 : 1; },
      [](TestApp& app, bool on) { app.mDemoPaused = on; },
  };
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "pause " << i);
    TestApp app;
    ASSERT_TRUE(app.UpdateApp());
    pauses[i](app, true);
    const int updates = app.mUpdateCount;
    for (int call = 0; call < 3; ++call) {
      app.mTestClock.mSlept.clear();
      EXPECT_FALSE(app.UpdateApp());
      EXPECT_EQ(app.mTestClock.mSlept, std::vector<std::uint32_t>{10});
    }
    EXPECT_EQ(app.mUpdateCount, updates);
    pauses[i](app, false);
    EXPECT_TRUE(app.UpdateApp());
    EXPECT_GT(app.mUpdateCount, updates);
  }
}

TEST_F(AppTest, SpeedZeroStopsUpdatesAndDrawsButNotMessages) {
  TestApp app;
  app.mUpdateMultiplier = 0;
  Steps(app, 2);
  app.mWidgets.mLog.clear();
  for (int i = 0; i < 20; ++i) {
    app.mTestClock.mNow += 100;
    Steps(app, 3);
  }
  app.WindowProc(nullptr, nurax::platform::WM_CHAR, 'q', 0);
  Steps(app, 3);
  EXPECT_EQ(app.mWidgets.mLog, "");
  EXPECT_EQ(app.mWidgets.mEvents, std::vector<std::string>{"char 113"});
}

// Paced on the display: with presents that return at once the pacing is
// given up after three quick seconds of updates; presents that wait for the
// display keep it.
TEST_F(AppTest, VerticalSyncPacingNoticesADisplayThatDoesNotWait) {
  for (const bool presentsWait : {false, true}) {
    TestApp app;
    app.mVSyncUpdates = true;
    app.mWaitForVSync = true;
    app.mRefreshRate = 60;
    const std::uint32_t present = presentsWait ? 16 : 1;
    app.mWidgets.mOnDraw = [&app, present] { app.mTestClock.mNow += present; };
    for (int i = 0; i < 100000 && app.mUpdateCount < 1000 && !app.mVSyncBroken; ++i) Steps(app, 1);
    EXPECT_EQ(app.mVSyncBroken, !presentsWait);
    // Three checks of 100 updates after the first, which only starts the count.
    if (!presentsWait) {
      EXPECT_LT(app.mUpdateCount, 700);
    }
    ASSERT_FALSE(app.mWidgets.mFractions.empty());
    EXPECT_FLOAT_EQ(app.mWidgets.mFractions.front(), 1000.0f / 600.0f);
  }
}

TEST_F(AppTest, VariableStepsCoverTheTimeThatPassed) {
  TestApp app;
  app.mVariableStep = true;
  Steps(app, 4);
  app.mTestClock.mSlept.clear();
  app.mWidgets.mLog.clear();
  app.ResetFrameTimers();
  app.mTestClock.mNow += 35;
  Steps(app, 2);
  EXPECT_EQ(app.mWidgets.mLog, "UD");
  EXPECT_EQ(app.mUpdateTime, 35);
  // Less than a display refresh: it sleeps a millisecond at a time.
  Steps(app, 6);
  EXPECT_EQ(app.mTestClock.mSlept, (std::vector<std::uint32_t>{1, 1, 1}));
}

// The shipped variable step with a paused demo: each pass keeps the recorded
// time of the next update, waits a frame and makes the draw still due (the
// picture a closed question covered); resumed, the update runs on the
// recorded time.
TEST_F(AppTest, AVariableStepPausedDemoKeepsItsUpdateTimeAndWaitsAFrame) {
  TestApp app;
  app.mVariableStep = true;
  app.mPlaying = true;
  app.mFakeDemo.mRecordedUpdateTime = 32;
  app.mDemoPaused = true;
  app.mPendingDraw = true;
  const int updates = app.mUpdateCount;
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(testing::Message() << "pass " << pass);
    app.mTestClock.mSlept.clear();
    EXPECT_TRUE(app.ProcessUnfixed(true));
    EXPECT_EQ(app.mTestClock.mSlept, std::vector<std::uint32_t>{10});
    EXPECT_EQ(app.mUpdateState, UPDATESTATE_DONE);
  }
  EXPECT_EQ(app.mFakeDemo.mUpdateTimesTaken, 0);
  EXPECT_EQ(app.mUpdateCount, updates);
  EXPECT_EQ(app.mWidgets.mLog, "D");
  EXPECT_FALSE(app.mPendingDraw);

  app.mDemoPaused = false;
  app.ResetFrameTimers();
  for (int i = 0; i < 100 && app.mUpdateCount == updates; ++i) Steps(app, 1);
  EXPECT_EQ(app.mUpdateCount, updates + 1);
  EXPECT_EQ(app.mUpdateTime, 32);
  EXPECT_EQ(app.mWidgets.mLog, "DUD");
}

struct Tracked {
  explicit Tracked(bool& gone) : mGone(gone) {}
  virtual ~Tracked() { mGone = true; }
  bool& mGone;
};

TEST_F(AppTest, QueuedDeletesWaitForTheStepThatQueuedThem) {
  TestApp app;
  bool outerGone = false;
  bool innerGone = false;
  bool innerGoneInsideModal = false;
  bool outerGoneInsideModal = true;
  bool modal = false;
  bool innerQueued = false;
  app.mWidgets.mOnDraw = [&] {
    if (!modal || innerQueued) return;
    innerQueued = true;
    app.SafeDeleteWidget(new Tracked(innerGone));
  };
  app.mWidgets.mOnUpdate = [&] {
    if (modal || outerGone) return;
    modal = true;
    // A modal loop: its steps delete what they queue, not what the outer step queued.
    app.SafeDeleteWidget(new Tracked(outerGone));
    for (int i = 0; i < 50 && !innerGone; ++i) {
      app.mTestClock.mNow += 5;
      Steps(app, 1);
    }
    innerGoneInsideModal = innerGone;
    outerGoneInsideModal = outerGone;
    modal = false;
  };
  StepUntilDraw(app);
  app.mTestClock.mNow += 10;
  StepUntilDraw(app);
  EXPECT_TRUE(innerGoneInsideModal);
  EXPECT_FALSE(outerGoneInsideModal);
  EXPECT_TRUE(outerGone);
}

TEST_F(AppTest, LoadingModeKeepsTheDemoClockAndTheDrawingNumbers) {
  TestApp app;
  app.mFakeDemo.mLastRecordUpdate = 7;
  AllowUpdateRand(false);
  SeedDrawRand(99);
  const int first = Rand();
  const int second = Rand();
  SeedDrawRand(99);
  EXPECT_EQ(Rand(), first);
  app.mUpdateCount = 20;
  app.mTimeAccumulator = 40;
  app.SetLoadingMode(true);
  EXPECT_EQ(app.mTimeAccumulator, 0);
  for (int i = 0; i < 5; ++i) Rand();  // the loading screen's own drawing
  app.SetLoadingMode(false);
  EXPECT_EQ(Rand(), second);
  AllowUpdateRand(true);
  // Back after the demo's last record.
  EXPECT_EQ(app.mUpdateCount, 8);
}

TEST_F(AppTest, ADemoJumpRunsAheadMutedDrawingOnceASecond) {
  TestApp app;
  app.mPlaying = true;
  app.mDemoJumpTarget = 300;
  int mutedUpdates = 0;
  app.mWidgets.mOnUpdate = [&] {
    app.mTestClock.mNow += 10;  // each update takes 10 ms
    if (app.IsMuted()) ++mutedUpdates;
  };
  for (int i = 0; i < 10000 && app.mUpdateCount < 300; ++i) Steps(app, 1);
  EXPECT_EQ(mutedUpdates, 300);
  EXPECT_LE(app.mWidgets.Count('D'), 3);
  EXPECT_GE(app.mWidgets.Count('D'), 2);
  Steps(app, 3);
  EXPECT_FALSE(app.IsMuted());
  EXPECT_EQ(app.mAutoMuteCount, 0);
}

}  // namespace
}  // namespace Lark
