#include "framework/video/theora_video_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/log_capture.h"
#include "framework/video/video_test_support.h"
#include "platform/theora/theora_video_manager.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

using nurax::platform::TheoraVideoClip;
using nurax::platform::TheoraVideoManager;
using nurax::test::grey_pictures;
using nurax::test::shown_frame;

// 16 grey frames at 10 frames a second; the queue holds 16, so a step of
// more than 10 x 16 / 1000 = 0.16 s seeks.
class TheoraVideoImageTest : public testing::Test {
 protected:
  void SetUp() override {
    nurax::test::OgvLayout layout;
    layout.fps_numerator = 10;
    layout.keyframe_every = 4;
    dir.write("clip.ogv", nurax::test::ogv_clip(grey_pictures(16), layout));
    path = dir / "clip.ogv";
  }

  void decode(int frames) {
    for (int i = 0; i < frames; ++i) manager.DecodeOnce();
  }
  // Opened and ready, showing frame 0.
  void open_ready() {
    image.Open(path);
    decode(8);
    image.SetTime(0.01f);
    ASSERT_TRUE(image.IsReady());
  }

  nurax::test::TempDir dir;
  std::string path;
  TheoraVideoManager manager{0};  // declared before the image, which it outlives
  TheoraVideoImage image;
};

TEST_F(TheoraVideoImageTest, MissingFileThrowsWithItsPath) {
  try {
    image.Open(dir / "missing.ogv");
    ADD_FAILURE() << "opened";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Can't open video file: " + (dir / "missing.ogv"));
  }
  EXPECT_EQ(image.GetClip(), nullptr);
}

TEST_F(TheoraVideoImageTest, ClipTheKitRefusesLeavesTheImageIdle) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  dir.write("bad.ogv", std::string(3000, 'x'));
  image.Open(dir / "bad.ogv");
  EXPECT_EQ(image.GetClip(), nullptr);
  EXPECT_THAT(log.text(), testing::HasSubstr("bad.ogv: the video is not played (invalid theora stream"));
  image.SetTime(0.5f);
  image.Update();
  image.Control(VideoImage::play_loop);
  EXPECT_EQ(image.GetDuration(), 0.0f);
}

TEST_F(TheoraVideoImageTest, NothingIsShownBeforeHalfThePrecache) {
  image.Open(path);
  ASSERT_NE(image.GetClip(), nullptr);
  EXPECT_EQ(image.GetWidth(), 32);
  EXPECT_FLOAT_EQ(image.GetDuration(), 1.6f);
  decode(7);
  image.SetTime(0.05f);
  image.Update();
  EXPECT_FALSE(image.IsReady());
  EXPECT_EQ(nurax::test::pixel_at(image, 4, 4), 0u);

  decode(1);
  image.SetTime(0.06f);
  EXPECT_TRUE(image.IsReady());
  EXPECT_EQ(shown_frame(image), 0);
  // Output mode 5: the picture, opaque.
  EXPECT_EQ(nurax::test::alpha_of(nurax::test::pixel_at(image, 4, 4)), 255);
  EXPECT_EQ(image.GetClip()->GetOutputMode(), nurax::platform::theora_output_opaque);
}

TEST_F(TheoraVideoImageTest, AlphaModeCopiesWhiteWithTheAlphaRule) {
  std::vector<nurax::test::YuvPicture> masks = {nurax::test::flat_picture(32, 32, 16),
                                                nurax::test::flat_picture(32, 32, 235)};
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  dir.write("mask.ogv", nurax::test::ogv_clip(masks, layout));
  image.SetAlphaMode(true);
  image.Open(dir / "mask.ogv");
  // The clip is made in mode 5 and switched by the first copy.
  decode(1);
  image.SetTime(0.01f);
  EXPECT_EQ(image.GetClip()->GetOutputMode(), nurax::platform::theora_output_white_alpha);
  image.SetTime(0.005f);  // reopened: the new clip is switched before it decodes
  EXPECT_EQ(image.GetClip()->GetOutputMode(), nurax::platform::theora_output_white_alpha);
  decode(1);
  image.SetTime(0.008f);
  std::uint32_t pixel = nurax::test::pixel_at(image, 30, 2);
  EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_LE(nurax::test::alpha_of(pixel), 2);
  image.SetTime(0.12f);  // a queue of 2 reaches 0.02 s: this seeks
  decode(1);
  image.SetTime(0.125f);
  pixel = nurax::test::pixel_at(image, 30, 2);
  EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GE(nurax::test::alpha_of(pixel), 253);
}

TEST_F(TheoraVideoImageTest, SmallStepsAdvanceAndFarJumpsSeek) {
  open_ready();
  EXPECT_EQ(shown_frame(image), 0);
  decode(8);
  image.SetTime(0.16f);  // within the queue's reach: no seek
  EXPECT_EQ(shown_frame(image), 1);
  EXPECT_GT(image.GetClip()->GetReadyFrameCount(), 0);

  image.SetTime(1.0f);  // beyond it: the queue is dropped and refilled from 1.0
  EXPECT_EQ(image.GetClip()->GetReadyFrameCount(), 0);
  EXPECT_FLOAT_EQ(image.GetClip()->GetTime(), 1.0f);
  decode(2);
  image.SetTime(1.05f);
  EXPECT_EQ(shown_frame(image), 10);
  // The same time again copies nothing.
  decode(2);
  image.SetTime(1.05f);
  image.Update();
  EXPECT_EQ(shown_frame(image), 10);
}

TEST_F(TheoraVideoImageTest, BackToTheStartReopensAndBackElsewhereSeeks) {
  open_ready();
  decode(8);
  image.SetTime(1.5f);
  decode(1);
  image.SetTime(1.55f);
  EXPECT_EQ(shown_frame(image), 15);

  image.SetTime(0.5f);  // back, not to the start: the same clip seeks
  EXPECT_TRUE(image.IsReady());
  decode(1);
  image.SetTime(0.55f);
  EXPECT_EQ(shown_frame(image), 5);

  image.SetTime(0.01f);  // back to the start: a new clip, not ready yet
  EXPECT_FALSE(image.IsReady());
  EXPECT_EQ(image.GetClip()->GetReadyFrameCount(), 0);
  decode(8);
  image.SetTime(0.02f);
  EXPECT_TRUE(image.IsReady());
  EXPECT_EQ(shown_frame(image), 0);
}

TEST_F(TheoraVideoImageTest, LoopModeBeforeOpenRestartsTheClip) {
  image.SetPlayMode(VideoImage::play_loop);
  open_ready();
  decode(8);
  image.SetTime(1.5f);
  image.SetTime(1.65f);
  EXPECT_NEAR(image.GetClip()->GetTime(), 0.05f, 1e-4);
  image.SetTime(4.0f);  // a far jump wraps too
  EXPECT_NEAR(image.GetClip()->GetTime(), 0.8f, 1e-4);
}

TEST_F(TheoraVideoImageTest, ControlRequestsDriveTheClip) {
  open_ready();
  TheoraVideoClip* clip = image.GetClip();
  image.SetTime(0.1f);
  image.Control(VideoImage::play_stopped);
  EXPECT_TRUE(clip->IsPaused());
  EXPECT_EQ(clip->GetTime(), 0.0f);
  image.Control(VideoImage::play_loop);
  EXPECT_FALSE(clip->IsPaused());
  clip->Update(1.7f);
  EXPECT_NEAR(clip->GetTime(), 0.1f, 1e-4);  // auto-restart is on
  image.Control(VideoImage::play_pause);
  EXPECT_TRUE(clip->IsPaused());
  image.Control(VideoImage::play_once);
  EXPECT_FALSE(clip->IsPaused());
  clip->Update(5.0f);
  EXPECT_FLOAT_EQ(clip->GetTime(), 1.6f);  // auto-restart is off
  image.Control(7);
  EXPECT_FALSE(clip->IsPaused());
}

// With the kit's own worker: the image becomes ready and follows the clock.
TEST(TheoraVideoImagePlayback, WorkerThreadFillsTheQueue) {
  nurax::test::TempDir dir;
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  dir.write("clip.ogv", nurax::test::ogv_clip(grey_pictures(16), layout));
  TheoraVideoManager manager(1);
  TheoraVideoImage image;
  image.Open(dir / "clip.ogv");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!image.IsReady() && std::chrono::steady_clock::now() < deadline) {
    image.SetTime(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(image.IsReady());
  EXPECT_EQ(shown_frame(image), 0);
  // The clock creeps on; the frames shown follow it, whatever the worker's pace.
  int shown = 0;
  float t = 0.01f;
  while (shown < 15 && std::chrono::steady_clock::now() < deadline) {
    t = std::min(t + 0.002f, 1.59f);
    image.SetTime(t);
    const int now = shown_frame(image);
    EXPECT_GE(now, shown);
    EXPECT_LE(now, static_cast<int>(t * 10 + 0.01f));
    shown = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(shown, 15);
  image.Close();
}

}  // namespace
}  // namespace Lark
