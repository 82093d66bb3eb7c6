/*
 * Plays small clips through a video image whose clock is set by hand, and checks the picture at
 * chosen times. The fixture writes a grey clip into a temporary directory; a test opens it, moves
 * the time with SetTime or Update, and reads pixels back. Each grey stands for one frame, so
 * shown_frame can name the frame on show from the picture alone. The later tests add a separate
 * alpha clip, use a clip as a mask, and feed in streams that are cut short, empty or deleted
 * during play.
 */
#include "framework/video/vp8_video_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/log_capture.h"
#include "framework/video/video_test_support.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

using nurax::test::grey_pictures;
using nurax::test::shown_frame;

// Ten grey frames at 10 frames a second.
class VP8VideoImageTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("clip.ivf", nurax::test::vp8_clip(grey_pictures(10), 10));
    path = dir / "clip.ivf";
  }

  nurax::test::TempDir dir;
  std::string path;
  // Declared after dir, so it is destroyed first, while the directory object still exists.
  VP8VideoImage image;
};

TEST_F(VP8VideoImageTest, ShowsTheFrameDueAtTheTime) {
  image.Open(path);
  EXPECT_EQ(image.GetWidth(), 32);
  EXPECT_FLOAT_EQ(image.GetFrameTime(), 0.1f);
  EXPECT_FLOAT_EQ(image.GetDuration(), 1.0f);
  EXPECT_FALSE(image.HasAlphaStream());
  // Opened: opaque white until a frame is decoded.
  EXPECT_EQ(nurax::test::pixel_at(image, 0, 0), 0xFFFFFFFFu);

  image.SetTime(0.0f);
  EXPECT_EQ(shown_frame(image), 0);
  // At 0.1 a frame, 0.35 falls in frame 3, which is due from 0.3 to 0.4. GetFrameIndex is one
  // ahead of the frame shown, because frames 0 to 3 make four.
  image.SetTime(0.35f);
  EXPECT_EQ(image.GetFrameIndex(), 4);
  EXPECT_EQ(shown_frame(image), 3);
  image.SetTime(0.72f);  // catches up over the frames between
  EXPECT_EQ(shown_frame(image), 7);
  // The alpha bytes keep the opaque fill: there is no alpha file.
  EXPECT_EQ(nurax::test::alpha_of(nurax::test::pixel_at(image, 5, 5)), 255);
}

TEST_F(VP8VideoImageTest, PlayOnceStopsAtTheLastFrame) {
  image.Open(path);
  // The clip lasts 1.0, so this runs through all ten frames in one call. Frame 9 then stays on
  // show for later times too.
  image.SetTime(5.0f);
  EXPECT_EQ(image.GetPlayMode(), VideoImage::play_stopped);
  EXPECT_EQ(shown_frame(image), 9);
  image.SetTime(6.0f);
  EXPECT_EQ(shown_frame(image), 9);
}

TEST_F(VP8VideoImageTest, LoopStartsAgainAtFrameZero) {
  image.SetPlayMode(VideoImage::play_loop);
  image.Open(path);
  image.SetTime(0.95f);
  EXPECT_EQ(shown_frame(image), 9);
  // Passing the end does not wrap 1.25 to 0.25, which would show frame 2. The first time past the
  // end shows frame 0 and the loop counts from there, so 1.45 is 0.2 further on and shows frame 2.
  image.SetTime(1.25f);
  EXPECT_EQ(image.GetPlayMode(), VideoImage::play_loop);
  EXPECT_EQ(shown_frame(image), 0);
  image.SetTime(1.45f);
  EXPECT_EQ(shown_frame(image), 2);
}

TEST_F(VP8VideoImageTest, TimeGoingBackReopensAndDecodesUpToIt) {
  image.Open(path);
  image.SetTime(0.75f);
  EXPECT_EQ(shown_frame(image), 7);
  // Frames can't be decoded backwards, so the clip is decoded again from its start: frames 0 to 2
  // bring the index to 3, not on from 8.
  image.SetTime(0.25f);
  EXPECT_EQ(image.GetFrameIndex(), 3);
  EXPECT_EQ(shown_frame(image), 2);
  // Below zero the clock starts again from the current time.
  image.SetTime(-2.0f);
  EXPECT_FLOAT_EQ(image.GetClock(), -2.0f);
  // The step from -2.0 to 0.15 is not taken as 2.15 of playing time, which would run past the end
  // of the clip. Frame 1, due from 0.1 to 0.2, is shown.
  image.SetTime(0.15f);
  EXPECT_EQ(shown_frame(image), 1);
}

TEST_F(VP8VideoImageTest, UpdateMovesTheClockByTheTimeSinceTheLastUpdate) {
  image.Open(path);
  image.SetTime(0.2f);
  image.Update();  // the clock went 0.2 before the first Update
  EXPECT_FLOAT_EQ(image.GetClock(), 0.4f);
  EXPECT_EQ(shown_frame(image), 4);
  // No time has gone by since the first Update, so the clock stays where it is.
  image.Update();
  EXPECT_FLOAT_EQ(image.GetClock(), 0.4f);
}

TEST_F(VP8VideoImageTest, AlphaFileShapesTheAlpha) {
  // Colour frames of one grey; the "_" file goes from black to white.
  dir.write("clip.ivf", nurax::test::vp8_clip(grey_pictures(2), 10));
  // Luma 16 is black and 235 is white in studio range, so they come out as alpha 0 and 255.
  std::vector<nurax::test::YuvPicture> alpha = {nurax::test::flat_picture(32, 32, 16),
                                                nurax::test::flat_picture(32, 32, 235)};
  // The alpha clip is found by its name, the colour clip's with "_" in front, and has to be there
  // before Open.
  dir.write("_clip.ivf", nurax::test::vp8_clip(alpha, 10));
  image.Open(path);
  EXPECT_TRUE(image.HasAlphaStream());
  image.SetTime(0.0f);
  std::uint32_t pixel = nurax::test::pixel_at(image, 10, 10);
  // VP8 is lossy, so the alpha is given a margin of 2. The colour must still be frame 0's grey,
  // although the pixel is nearly transparent.
  EXPECT_LE(nurax::test::alpha_of(pixel), 2);
  EXPECT_EQ(nurax::test::grey_frame(nurax::test::red_of(pixel)), 0);
  image.SetTime(0.1f);
  pixel = nurax::test::pixel_at(image, 10, 10);
  EXPECT_GE(nurax::test::alpha_of(pixel), 253);
  EXPECT_EQ(nurax::test::grey_frame(nurax::test::green_of(pixel)), 1);
}

TEST_F(VP8VideoImageTest, AlphaModeGivesWhiteWithTheVideoAsAlpha) {
  std::vector<nurax::test::YuvPicture> alpha = {nurax::test::flat_picture(32, 32, 16),
                                                nurax::test::flat_picture(32, 32, 126),
                                                nurax::test::flat_picture(32, 32, 235)};
  dir.write("mask.ivf", nurax::test::vp8_clip(alpha, 10));
  image.SetAlphaMode(true);
  image.Open(dir / "mask.ivf");
  // The luma is scaled by 1.164 * (y - 16): 126 gives 1.164 * 110, about 128, and 235 gives about
  // 255.
  const int expected[] = {0, 128, 255};
  for (int frame = 0; frame < 3; ++frame) {
    image.SetTime(0.1f * static_cast<float>(frame));
    const std::uint32_t pixel = nurax::test::pixel_at(image, 3, 30);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(nurax::test::alpha_of(pixel), expected[frame], 2) << frame;
  }
}

TEST_F(VP8VideoImageTest, BadStreamsStopWithALogLine) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  // A looping clip whose third frame runs past the end of the file.
  std::string bytes = nurax::test::vp8_clip(grey_pictures(3), 10);
  bytes.resize(bytes.size() - 4);
  dir.write("cut.ivf", bytes);
  image.SetPlayMode(VideoImage::play_loop);
  image.Open(dir / "cut.ivf");
  // The third frame is due at 0.2, so the catch-up to 0.5 runs into the cut. Frame 1, the last
  // whole one, stays on show, and the loop mode does not start the clip again.
  image.SetTime(0.5f);
  EXPECT_EQ(image.GetPlayMode(), VideoImage::play_stopped);
  EXPECT_EQ(shown_frame(image), 1);
  EXPECT_THAT(log.text(), testing::HasSubstr("cut.ivf: a frame of"));

  // A looping clip without frames would restart for ever.
  nurax::test::IvfLayout layout;
  layout.width = 32;
  layout.height = 32;
  dir.write("none.ivf", nurax::test::ivf_file(layout, {}));
  VP8VideoImage empty;
  empty.SetPlayMode(VideoImage::play_loop);
  empty.Open(dir / "none.ivf");
  empty.SetTime(0.5f);
  EXPECT_EQ(empty.GetPlayMode(), VideoImage::play_stopped);
  EXPECT_THAT(log.text(), testing::HasSubstr("none.ivf: no frame to loop"));

  // A file that went away while playing: the reopen fails, the video stops.
  image.Close();
  // The cut clip left the mode at stopped, so it is set back before the next Open.
  image.SetPlayMode(VideoImage::play_once);
  image.Open(path);
  image.SetTime(0.5f);
  std::filesystem::remove(path);
  // Only a step back in time needs the file opened again, so this call is where its absence shows.
  image.SetTime(0.1f);
  EXPECT_EQ(image.GetPlayMode(), VideoImage::play_stopped);
  EXPECT_THAT(log.text(), testing::HasSubstr("clip.ivf: the video stops"));
  image.SetTime(0.3f);  // closed: nothing more happens
}

}  // namespace
}  // namespace Lark
