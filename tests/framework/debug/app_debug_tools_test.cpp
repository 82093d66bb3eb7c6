/*
 * Sends debug keys to a test application and checks what they change in its AppDebugTools, its
 * loop and its data folder; the last two tests feed made-up frames to the frame-rate and peak
 * counters. Press sets the modifier keys in the widget manager and then calls DebugKeyDown. The
 * order of presses within a test matters, since a toggle builds on the state the previous press
 * left.
 */
#include "framework/debug/app_debug_tools.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/app/app_data_dir.h"
#include "framework/app/app_test_support.h"
#include "framework/debug/frame_statistics.h"
#include "framework/debug/screenshot.h"
#include "framework/graphics/image.h"
#include "platform/window/virtual_keys.h"

namespace Lark {
namespace {

class DebugKeysTest : public test::AppTest {
 protected:
  bool Press(int key, bool shift = false, bool ctrl = false) {
    // Modifiers held for an earlier press would otherwise still count for this one.
    mApp.mWidgetManager->ClearKeysDown();
    if (shift) mApp.mWidgetManager->KeyDown(static_cast<int>(nurax::platform::VK_SHIFT));
    if (ctrl) mApp.mWidgetManager->KeyDown(static_cast<int>(nurax::platform::VK_CONTROL));
    return mApp.DebugKeyDown(key);
  }

  test::TestApp mApp;
  AppDebugTools* mTools = nullptr;

  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directories(mTemp.path() / "data");
    SetAppDataDir(mTemp / "data/");
    auto tools = std::make_unique<AppDebugTools>();
    // SetDebug takes over the tools, so the raw pointer has to be taken before the move; it is
    // good only while the application keeps them.
    mTools = tools.get();
    mApp.SetDebug(std::move(tools));
  }
};

TEST_F(DebugKeysTest, OverlayKeys) {
  EXPECT_FALSE(Press('r', true));
  EXPECT_TRUE(mTools->mFrameRateOverlay);
  EXPECT_EQ(mTools->mOverlayMode, 1);
  // A second press with Shift changes only the mode and leaves the overlay on; the plain key then
  // turns it off.
  EXPECT_FALSE(Press('r', true));
  EXPECT_TRUE(mTools->mFrameRateOverlay);
  EXPECT_EQ(mTools->mOverlayMode, 0);
  EXPECT_FALSE(Press('r'));
  EXPECT_FALSE(mTools->mFrameRateOverlay);
  EXPECT_FALSE(Press('t'));
  EXPECT_TRUE(mTools->mDrawOutlines);
  EXPECT_FALSE(Press('q'));
}

TEST_F(DebugKeysTest, SlowMotionAndSingleStep) {
  EXPECT_TRUE(Press('y', false, true));
  EXPECT_EQ(mApp.mUpdateMultiplier, 0.25);
  EXPECT_TRUE(Press('y', false, true));
  EXPECT_EQ(mApp.mUpdateMultiplier, 1.0);
  mApp.mUpdateMultiplier = 0.5;
  EXPECT_TRUE(Press('y', true, true));  // Ctrl wins over Shift
  EXPECT_EQ(mApp.mUpdateMultiplier, 0.25);

  EXPECT_TRUE(Press('y'));
  EXPECT_EQ(mApp.mLoopMode, loop_mode_single_step);
  // A non-zero value lets the check below see that leaving single step clears the accumulated
  // time.
  mApp.mTimeAccumulator = 55;
  EXPECT_TRUE(Press('y', true));
  EXPECT_EQ(mApp.mLoopMode, loop_mode_normal);
  EXPECT_EQ(mApp.mTimeAccumulator, 0);
}

TEST_F(DebugKeysTest, ScreenshotKeyWritesNextNumberedFile) {
  const std::string folder = GetAppDataDir() + "_screenshots";
  std::filesystem::create_directories(folder);
  for (const char* name : {"image1.png", "image7.png", "image9x.png", "picture12.png", "image3.jpg"}) {
    mTemp.write(std::string("data/_screenshots/") + name, "x");
  }
  // A number counts only in a name made of image, digits and .png. image9x.png and picture12.png
  // do not match, so 7 is the highest and 8 comes next.
  EXPECT_EQ(NextScreenshotPath(folder + "/"), folder + "/image8.png");
  mApp.mWidth = 32;
  mApp.mHeight = 16;
  EXPECT_TRUE(Press('z'));
  EXPECT_GT(std::filesystem::file_size(folder + "/image8.png"), 0u);
  EXPECT_EQ(NextScreenshotPath(folder + "/"), folder + "/image9.png");
}

TEST_F(DebugKeysTest, ImageDumpKeyWritesThePage) {
  EXPECT_TRUE(Press('z', true));
  EXPECT_TRUE(std::filesystem::exists(GetAppDataDir() + "_dump/imagelist.html"));
}

TEST_F(DebugKeysTest, StatisticsImageIsKeptForTheMouseMode) {
  mTools->RestartFrameRate();
  mTools->DrawFrameRateOverlay(mApp);
  ASSERT_NE(mTools->mOverlayImage, nullptr);
  EXPECT_EQ(mTools->mOverlayImage->GetWidth(), 150);
  EXPECT_EQ(mTools->mFrameRate.GetRate(), 0);
  mTools->DrawMousePositionOverlay(mApp, 5, 6);
  EXPECT_EQ(mTools->mOverlayImage->GetWidth(), 150);
}

TEST(FrameRateCounter, ZeroInTheFirstSecondThenFramesPerSecond) {
  FrameRateCounter counter;
  counter.Restart();
  EXPECT_EQ(counter.Frame(0.0), 0);
  EXPECT_EQ(counter.Frame(400.0), std::nullopt);
  EXPECT_EQ(counter.Frame(999.0), std::nullopt);
  EXPECT_EQ(counter.GetRate(), 0);
  // After the first call Frame returns nullopt until a full second has passed; by 1000 ms three
  // frames have followed the first.
  EXPECT_EQ(counter.Frame(1000.0), 3);
  EXPECT_EQ(counter.Frame(2000.0), 1);  // 0.5 rounds up
}

TEST(FramePeaks, WorstFrameOfTheLast101Frames) {
  FramePeaks peaks;
  const auto frame = [&peaks](std::int32_t triangles) {
    peaks.StartFrame();
    peaks.TakeFrame({triangles, 1, 0, 1});
  };
  for (int i = 1; i <= 100; ++i) frame(10);
  // The peak of 900 must outlast the 100 smaller frames after it and vanish with frame 202, the
  // first of the next span.
  frame(900);  // frame 101 starts a new span
  EXPECT_EQ(peaks.GetPeaks().mTriangles, 900);
  for (int i = 102; i <= 201; ++i) frame(10);
  EXPECT_EQ(peaks.GetPeaks().mTriangles, 900);  // frames 101 to 201
  frame(10);                                    // frame 202: the peaks start over
  EXPECT_EQ(peaks.GetPeaks().mTriangles, 10);
  EXPECT_EQ(peaks.GetPeaks().mDrawCalls, 1);
}

}  // namespace
}  // namespace Lark
