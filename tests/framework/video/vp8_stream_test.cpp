/*
 * Tests how VP8Stream reads IVF files: timing and size from the header, refusal of bad files,
 * bounds on frame sizes, and what becomes of frames that cannot be decoded. Each test builds a
 * file in memory with ivf_file, changes a field or a few bytes where needed, writes it to a
 * temporary directory and opens a stream on it. ReadFrame moves through the file and CopyFrame
 * tells whether a picture came out, so a frame may be read successfully and still give nothing to
 * copy. Most tests use dummy payloads; only the key frame test needs a really encoded picture.
 */
#include "framework/video/vp8_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/log_capture.h"
#include "framework/graphics/memory_image.h"
#include "framework/video/clip_encoder.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

using nurax::test::ivf_file;
using nurax::test::IvfLayout;

// Frames whose bytes libvpx refuses: enough for what the header decides.
std::vector<std::string> dummy_frames(std::size_t count) { return std::vector<std::string>(count, "frame"); }

// One row of the header table. frames is how many frames are written to the file, which may differ
// from the count its header states; the expected times are in seconds.
struct HeaderCase {
  const char* name;
  IvfLayout layout;
  std::size_t frames;
  float frame_time;
  float duration;
};

TEST(VP8Stream, HeaderGivesFrameTimeAndDuration) {
  IvfLayout base;
  base.width = 16;
  base.height = 16;
  // Each row changes its own copy of base, so no setting leaks into the next row.
  auto with = [&](auto change) {
    IvfLayout layout = base;
    change(layout);
    return layout;
  };
  // In the plain rows a frame lasts 2 x scale / rate seconds: rate 60 with scale 2 gives 4 / 60 =
  // 2 / 30 s, and four frames last 8 / 30 s.
  const HeaderCase cases[] = {
      {"rate 30", with([](IvfLayout& l) { l.rate = 30; }), 4, 1.0f / 15, 4.0f / 15},
      {"rate 60", with([](IvfLayout& l) { l.rate = 60; }), 4, 1.0f / 30, 4.0f / 30},
      {"scale 2", with([](IvfLayout& l) { l.rate = 60, l.scale = 2; }), 4, 2.0f / 30, 8.0f / 30},
      {"milliseconds", with([](IvfLayout& l) {
         l.rate = 1000;
         // The expected time is the mean step over the first ten stamps, 300 ms / 9 = 33.33 ms.
         // Taking all twelve would give 366 / 11 = 33.27 ms, which the float comparison tells
         // apart.
         l.stamps = {0, 33, 66, 100, 133, 166, 200, 233, 266, 300, 333, 366};
       }),
       12, 0.3f / 9, 12 * 0.3f / 9},
      {"milliseconds, all at 0", with([](IvfLayout& l) {
         l.rate = 1000;
         // Equal stamps span no time, so the expected frame time is a fixed 0.03 s.
         l.stamps = {0, 0, 0};
       }),
       3, 0.03f, 0.09f},
      {"frame count 0 is counted", with([](IvfLayout& l) { l.frame_count = 0; }), 7, 1.0f / 30, 7.0f / 30},
      {"header count wins", with([](IvfLayout& l) { l.frame_count = 100; }), 2, 1.0f / 30, 100.0f / 30},
      // No usable frame time: 1/30 s, so that nothing divides by zero.
      {"rate 1", with([](IvfLayout& l) { l.rate = 1; }), 2, 1.0f / 30, 2.0f / 30},
      {"scale 0", with([](IvfLayout& l) { l.scale = 0; }), 2, 1.0f / 30, 2.0f / 30},
      {"one millisecond frame", with([](IvfLayout& l) {
         l.rate = 1000;
         // A single stamp has no step to measure.
         l.stamps = {50};
       }),
       1, 1.0f / 30, 1.0f / 30},
  };
  nurax::test::TempDir dir;
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("clip.ivf", ivf_file(c.layout, dummy_frames(c.frames)));
    VP8Stream stream(dir / "clip.ivf");
    EXPECT_FLOAT_EQ(stream.GetFrameTime(), c.frame_time);
    EXPECT_FLOAT_EQ(stream.GetDuration(), c.duration);
    EXPECT_EQ(stream.GetWidth(), 16);
    EXPECT_EQ(stream.GetHeight(), 16);
    // Probing and counting leave the reader at the first frame.
    std::size_t read = 0;
    while (stream.ReadFrame()) ++read;
    // The frames present are what can be read: the row whose header claims 100 still yields 2, and
    // running out early is not damage.
    EXPECT_EQ(read, c.frames);
    EXPECT_FALSE(stream.IsDamaged());
  }
}

TEST(VP8Stream, OtherVersionWarnsAndPlays) {
  nurax::test::TempDir dir;
  IvfLayout layout;
  layout.width = 16;
  layout.height = 16;
  layout.version = 1;
  dir.write("clip.ivf", ivf_file(layout, dummy_frames(2)));
  // Capture must start before the constructor, which prints the warning.
  testing::internal::CaptureStderr();
  VP8Stream stream(dir / "clip.ivf");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Unrecognized IVF version! This file may not decode properly.\n");
  EXPECT_TRUE(stream.ReadFrame());
  EXPECT_TRUE(stream.ReadFrame());
  EXPECT_FALSE(stream.ReadFrame());
}

TEST(VP8Stream, FilesThatAreNotIvfThrowWithTheirPath) {
  nurax::test::TempDir dir;
  IvfLayout layout;
  layout.width = 16;
  layout.height = 16;
  const std::string good = ivf_file(layout, dummy_frames(1));
  IvfLayout huge = layout;
  // One past the largest side accepted.
  huge.width = VP8Stream::max_dimension + 1;
  IvfLayout empty = layout;
  empty.height = 0;
  const std::pair<const char*, std::string> files[] = {
      {"short.ivf", good.substr(0, 31)},
      {"signature.ivf", "DKIX" + good.substr(4)},
      {"huge.ivf", ivf_file(huge, dummy_frames(1))},
      {"empty.ivf", ivf_file(empty, dummy_frames(1))},
  };
  for (const auto& [name, bytes] : files) {
    dir.write(name, bytes);
    // Caught by hand, since the message is compared as well as the throw.
    try {
      VP8Stream stream(dir / name);
      ADD_FAILURE() << name << " opened";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), (dir / name) + " is not an IVF file.");
    }
  }
  EXPECT_THROW(VP8Stream(dir / "missing.ivf"), std::exception);
}

TEST(VP8Stream, FrameSizesAreBoundedByTheFile) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  nurax::test::TempDir dir;
  IvfLayout layout;
  layout.width = 16;
  layout.height = 16;
  std::string bytes = ivf_file(layout, dummy_frames(3));
  // The third frame claims more bytes than the file holds.
  const std::size_t third = 32 + 2 * (12 + 5);
  // This is the top byte of the little-endian size, so 5 becomes 0x7F000005, about 2.1 billion
  // bytes.
  bytes[third + 3] = 0x7F;
  dir.write("clip.ivf", bytes);
  VP8Stream stream(dir / "clip.ivf");
  EXPECT_TRUE(stream.ReadFrame());
  EXPECT_TRUE(stream.ReadFrame());
  EXPECT_FALSE(stream.ReadFrame());
  // Tells a broken frame from a plain end of file, as both make ReadFrame return false.
  EXPECT_TRUE(stream.IsDamaged());
  EXPECT_THAT(log.text(), testing::HasSubstr("does not fit in the file"));
}

TEST(VP8Stream, CopiesNothingBeforeAPictureIsDecoded) {
  nurax::test::TempDir dir;
  IvfLayout layout;
  layout.width = 16;
  layout.height = 16;
  dir.write("clip.ivf", ivf_file(layout, dummy_frames(1)));
  VP8Stream stream(dir / "clip.ivf");
  MemoryImage image(nullptr);
  // The image has the stream's size, so a mismatch cannot be why nothing is copied.
  image.Create(16, 16);
  EXPECT_FALSE(stream.CopyFrame(image));
  EXPECT_TRUE(stream.ReadFrame());  // refused by libvpx, still a frame
  EXPECT_FALSE(stream.CopyFrame(image));
}

TEST(VP8Stream, KeyFramesClaimingSizesTheirBytesCannotHoldAreNotDecoded) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  nurax::test::TempDir dir;
  IvfLayout layout;
  layout.width = 16;
  layout.height = 16;
  const std::string key_frame = nurax::test::encode_vp8({nurax::test::flat_picture(16, 16, 100)}).front();
  // The sides sit after the frame tag and the start code.
  const auto claiming = [&key_frame](std::uint32_t width, std::uint32_t height) {
    std::string frame = key_frame;
    // Sides are stored low byte first: 2000 is 0x07D0, written as D0 07.
    frame[6] = static_cast<char>(width & 0xFF);
    frame[7] = static_cast<char>(width >> 8);
    frame[8] = static_cast<char>(height & 0xFF);
    frame[9] = static_cast<char>(height >> 8);
    return frame;
  };
  const struct {
    std::uint32_t width;
    std::uint32_t height;
    bool decoded;
  } cases[] = {
      {16, 16, true},
      {2000, 2000, false},    // far more macroblocks than the frame has bits
      {14414, 14392, false},  // more pixels than any picture may have
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The file header keeps saying 16 x 16; only the frame's own header claims more.
    dir.write("clip.ivf", ivf_file(layout, {claiming(c.width, c.height)}));
    VP8Stream stream(dir / "clip.ivf");
    MemoryImage image(nullptr);
    image.Create(16, 16);
    EXPECT_TRUE(stream.ReadFrame());
    // Reading succeeds in every case, so the copy is what shows whether the frame was decoded.
    EXPECT_EQ(stream.CopyFrame(image), c.decoded);
  }
  EXPECT_THAT(log.text(), testing::HasSubstr("a key frame of 2000 x 2000 in "));
  EXPECT_THAT(log.text(), testing::HasSubstr("a key frame of 14414 x 14392 in "));
  // The crafted seed of the fuzz target.
  VP8Stream seed((nurax::test::source_dir() / "tests/framework/video/fixtures/claims_14414x14392.ivf").string());
  EXPECT_TRUE(seed.ReadFrame());
  EXPECT_THAT(log.text(), testing::HasSubstr(" in 155 bytes is not decoded"));
}

}  // namespace
}  // namespace Lark
