/*
 * Checks how a map's texture name turns into a video or a still image, and how a video changes the
 * map and the animation's play time. Files are placed in a temporary folder, load_textures is run
 * on a map or a whole animation, and the kind of image and the controllers are then inspected. The
 * shared image cache is emptied around each test so that earlier images cannot answer a lookup.
 */
#include "a3d/load/video_texture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/a3d_test_support.h"
#include "a3d/controllers/map_video_texture_controller.h"
#include "a3d/load/load_textures.h"
#include "a3d/load/texture_image_cache.h"
#include "framework/graphics/memory_image.h"
#include "framework/video/theora_video_image.h"
#include "framework/video/vp8_video_image.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::Bytes;

class StillLoader : public AnimationLoaderBase {
 public:
  boost::shared_ptr<Lark::Image> load_image(const std::string& path) override {
    requests.push_back(path);
    return boost::shared_ptr<Lark::Image>(new Lark::MemoryImage());
  }
  std::vector<std::string> requests;
};

// An IVF header of a 16 x 16 VP8 video at 2 frames a second announcing
// `frames` frames; the frames themselves are not needed to know its length.
std::string ivf_header(std::uint32_t frames) {
  Bytes bytes;
  // The fields add up to 32 bytes, the header size stated in the second number. A rate of 4 over a
  // scale of 1 counts as 2 frames a second, which is why 25 frames are expected to last 12.5
  // seconds.
  bytes << std::string("DKIF") << std::uint16_t{0} << std::uint16_t{32} << std::string("VP80") << std::uint16_t{16}
        << std::uint16_t{16} << std::uint32_t{4} << std::uint32_t{1} << frames << std::uint32_t{0};
  return bytes.str();
}

class VideoTextures : public ::testing::Test {
 protected:
  void SetUp() override { clear_video_image_cache(); }
  void TearDown() override { clear_video_image_cache(); }

  // Joining an empty name leaves a separator at the end of the path.
  std::string folder() const { return (dir.path() / "").string(); }

  test::TempDir dir;
  StillLoader loader;
};

TEST_F(VideoTextures, TheoraBeatsVp8AndNeitherLoadsTheStillImage) {
  struct Case {
    std::vector<std::string> files;
    std::string video_name;
  };
  for (const Case& c :
       {Case{{"intro.ogv", "intro.ivf"}, "intro.ogv"}, Case{{"intro.ivf"}, "intro.ivf"}, Case{{}, ""}}) {
    // Each case gets its own folder, so a video written for one case cannot be found by the next.
    test::TempDir here;
    for (const std::string& file : c.files) {
      // The .ogv holds no real video, yet a Theora image is expected: the file's presence decides
      // the choice, not its content.
      here.write(file, file.ends_with(".ivf") ? ivf_header(1) : std::string("not a video"));
    }
    Map map;
    map.set_texture_name("intro.png");
    StillLoader still;
    load_textures(map, still, (here.path() / "").string(), report_silent);
    EXPECT_EQ(map.video_name(), c.video_name);
    const Lark::Image* image = map.image().get();
    ASSERT_NE(image, nullptr) << c.video_name;
    EXPECT_EQ(dynamic_cast<const Lark::TheoraVideoImage*>(image) != nullptr, c.video_name.ends_with(".ogv"));
    EXPECT_EQ(dynamic_cast<const Lark::VP8VideoImage*>(image) != nullptr, c.video_name.ends_with(".ivf"));
    // A video found beside the animation means the loader is not asked at all; without one it is
    // asked once.
    EXPECT_EQ(still.requests.size(), c.video_name.empty() ? 1u : 0u);
  }
}

TEST_F(VideoTextures, LoopInTheNameRepeatsAndTheLengthCountsInPlayTime) {
  struct Case {
    std::string texture;
    int play_mode;
    std::int32_t wrap_mode;
  };
  // The word is matched whatever its case, as "LOOP" shows. It changes the video's play mode and
  // the controller's wrap mode together.
  for (const Case& c : {Case{"Intro_LOOP.tga", video_play_loop, g::Controller::wrap_repeat},
                        Case{"Intro.tga", Lark::VideoImage::play_once, g::Controller::wrap_clamp}}) {
    // Cutting at the last dot turns "Intro_LOOP.tga" into "Intro_LOOP", the name the video file
    // must share.
    const std::string stem = c.texture.substr(0, c.texture.rfind('.'));
    dir.write(stem + ".ivf", ivf_header(25));
    Animation animation;
    auto object = boost::make_shared<Object>();
    object->material().map().set_texture_name(c.texture);
    // As read from a file: a placement without tracks spans nothing.
    object->transformation().update_range();
    animation.objects().push_back(object);
    load_textures(animation, loader, folder(), report_silent);
    Map& map = object->material().map();
    const auto* video = dynamic_cast<const Lark::VideoImage*>(map.image().get());
    ASSERT_NE(video, nullptr) << c.texture;
    EXPECT_EQ(video->GetPlayMode(), c.play_mode) << c.texture;
    ASSERT_EQ(map.controllers().size(), 1u);
    const auto* controller = dynamic_cast<const MapVideoTextureController*>(map.controllers().front().get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->wrap_mode(), c.wrap_mode) << c.texture;
    // Looping does not alter the length: 25 frames at 2 a second give 12.5 in both cases.
    EXPECT_FLOAT_EQ(animation.play_time(), 12.5f) << c.texture;
  }
}

}  // namespace
}  // namespace nurax::lark::a3d
