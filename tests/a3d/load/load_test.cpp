#include "a3d/load/load.h"

#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "a3d/a3d_test_support.h"
#include "a3d/load/texture_image_cache.h"
#include "a3d/render/render_chunks.h"
#include "a3d/snd_file.h"
#include "a3d_sample/a3d_sample_writer.h"
#include "foundation/text.h"
#include "framework/graphics/memory_image.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::Bytes;

// Hands out one image per path and records the paths asked for.
class RecordingLoader : public AnimationLoaderBase {
 public:
  boost::shared_ptr<Lark::Image> load_image(const std::string& path) override {
    requests.push_back(path);
    return boost::shared_ptr<Lark::Image>(new Lark::MemoryImage());
  }
  std::vector<std::string> requests;
};

std::string text(const std::string& s) { return (Bytes() << static_cast<std::uint32_t>(s.size()) << s).str(); }
const std::string header = std::string("nurax::io::Stream") + (Bytes() << std::uint32_t{2}).str();

class A3dLoad : public ::testing::Test {
 protected:
  void SetUp() override { clear_video_image_cache(); }
  void TearDown() override { clear_video_image_cache(); }
  test::TempDir dir;
};

TEST_F(A3dLoad, SampleLoadsWithItsPlayTimeChunkAndTexturePath) {
  a3d_sample::QuadSample sample;
  sample.texture = "Wood.PNG";
  dir.write("anims/door.a3d", a3d_sample::write_quad_sample(sample));
  RecordingLoader loader;
  const auto animation = load(dir / "anims/door.a3d", report_silent, loader);
  ASSERT_TRUE(animation);
  ASSERT_EQ(loader.requests.size(), 1u);
  // The whole path is lower-cased, as the cache keys are.
  EXPECT_EQ(loader.requests[0], to_lower_copy(dir / "anims/wood", std::locale()));
  EXPECT_FLOAT_EQ(animation->play_time(), 2.0f);
  const RenderChunks& chunks = get_render_chunks(*animation, 0.0f);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0]->vertices.size(), 6u);
  const auto start = dimensions(*animation, 0.0f);
  const auto end = dimensions(*animation, 2.0f);
  EXPECT_FLOAT_EQ(start[2] - start[0], 64.0f);
  EXPECT_FLOAT_EQ(end[0] - start[0], 100.0f);
  // A second animation naming the texture otherwise shares the cached image.
  sample.texture = "wood.tga";
  dir.write("anims/other.a3d", a3d_sample::write_quad_sample(sample));
  const auto other = load(dir / "anims/other.a3d", report_silent, loader);
  ASSERT_TRUE(other);
  EXPECT_EQ(loader.requests.size(), 1u);
  EXPECT_EQ(other->objects()[0]->material().map().image(), animation->objects()[0]->material().map().image());
}

TEST_F(A3dLoad, TruncatedCopiesLoadPartlyAndMissingFilesFail) {
  const std::string whole = a3d_sample::write_quad_sample({});
  RecordingLoader loader;
  for (std::size_t size = 21; size < whole.size(); size += 7) {
    dir.write("cut.a3d", whole.substr(0, size));
    Animation animation;
    EXPECT_TRUE(load(animation, dir / "cut.a3d", report_silent, loader)) << size;
  }
  Animation animation;
  EXPECT_FALSE(load(animation, dir / "missing.a3d", report_silent, loader));
}

TEST_F(A3dLoad, SndBesideTheAnimationGivesItsEventsAndLoop) {
  dir.write("anims/door.a3d", a3d_sample::write_quad_sample({}));
  Bytes snd;
  snd << header << std::int32_t{3} << std::int32_t{2};
  snd << std::int32_t{3} << text("Door_Loop_Open") << 0.5f << std::uint8_t{0} << std::uint8_t{0} << 1.5f;
  snd << std::int32_t{1} << text("hit");
  snd << std::uint8_t{1};
  dir.write("anims/door.snd", snd.str());
  RecordingLoader loader;
  const auto animation = load(dir / "anims/door.a3d", report_silent, loader);
  ASSERT_TRUE(animation);
  ASSERT_EQ(animation->get_sounds().size(), 2u);
  const auto& door = *animation->get_sounds()[0];
  EXPECT_TRUE(door.loop);
  EXPECT_TRUE(door.fade_in);
  EXPECT_FLOAT_EQ(door.stop_time, 1.5f);
  const auto& hit = *animation->get_sounds()[1];
  EXPECT_EQ(hit.start_time, 0.0f);
  EXPECT_FALSE(hit.loop);
  // No sound files and no sound manager: the events stay silent.
  EXPECT_TRUE(hit.sounds.empty());
  EXPECT_TRUE(animation->is_looping());
}

TEST(SndFile, Version0IsSortedByTimeAndVersion3KeepsItsOrder) {
  Bytes v0;
  v0 << std::int32_t{0} << std::int32_t{2} << 2.0f << text("late") << 1.0f << text("early") << std::uint8_t{0};
  Animation animation;
  a3d_test::MemoryIn memory(v0.str());
  read_sounds(memory.in, animation);
  ASSERT_EQ(animation.get_sounds().size(), 2u);
  EXPECT_EQ(animation.get_sounds()[0]->name, "early");
  Bytes v3;
  v3 << std::int32_t{3} << std::int32_t{2} << std::int32_t{2} << text("late") << 2.0f << std::uint8_t{1}
     << std::uint8_t{0} << std::int32_t{2} << text("early") << 1.0f << std::uint8_t{0} << std::uint8_t{1};
  Animation kept;
  a3d_test::MemoryIn memory3(v3.str());
  read_sounds(memory3.in, kept);
  ASSERT_EQ(kept.get_sounds().size(), 2u);
  EXPECT_EQ(kept.get_sounds()[0]->name, "late");
  EXPECT_TRUE(kept.get_sounds()[0]->loop);
  EXPECT_TRUE(kept.get_sounds()[1]->fade_in);
}

TEST(SndFile, HugeCountsStopWithTheData) {
  Bytes v2;
  v2 << std::int32_t{2} << std::uint32_t{0xFFFFFFFE} << std::uint32_t{0xFFFFFFF0} << std::int32_t{1} << text("a");
  Animation animation;
  a3d_test::MemoryIn memory(v2.str());
  read_sounds(memory.in, animation);
  EXPECT_EQ(animation.get_sounds().size(), 1u);
  EXPECT_FALSE(memory.in.good());
}

}  // namespace
}  // namespace nurax::lark::a3d
