/*
 * Loads animations from files written to a temporary folder and checks what comes back: textures,
 * play time, sound events and tolerance of cut or missing files. Each test builds its input as
 * bytes, passes a loader that records or refuses image requests, and then inspects the animation
 * or the loader's counts. The image cache, the named sounds, the current folder and the message
 * box handler outlive a single test. The fixtures and the report test therefore reset them, and a
 * test that skipped this could see what an earlier one left behind.
 */
#include "a3d/load/load.h"

#include <filesystem>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "a3d/a3d_test_support.h"
#include "a3d/load/texture_image_cache.h"
#include "a3d/render/render_chunks.h"
#include "a3d/snd_file.h"
#include "a3d_sample/a3d_sample_writer.h"
#include "foundation/log_capture.h"
#include "foundation/text.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/memory_image.h"
#include "framework/sound/dsound_manager.h"
#include "framework/sound/named_sounds.h"
#include "framework/sound/wav_writer.h"
#include "platform/message_box.h"
#include "platform/sound/audio_output.h"
#include "testkit/temp_dir.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::Bytes;

// Hands out one image per path and records the paths asked for.
class RecordingLoader : public AnimationLoaderBase {
 public:
  // Returns a new image for each call, so two maps can hold the same pointer only if the cache
  // supplied it.
  boost::shared_ptr<Lark::Image> load_image(const std::string& path) override {
    requests.push_back(path);
    return boost::shared_ptr<Lark::Image>(new Lark::MemoryImage());
  }
  std::vector<std::string> requests;
};

// Strings are stored as a four-byte length and then the characters, with no terminator: "hit"
// becomes the number 3 and three bytes.
std::string text(const std::string& s) { return (Bytes() << static_cast<std::uint32_t>(s.size()) << s).str(); }
// Needed in front of a .snd file that load opens by itself. The SndFile tests hand read_sounds a
// stream that starts at the version number, so they leave it out.
const std::string header = std::string("nurax::io::Stream") + (Bytes() << std::uint32_t{2}).str();

// The cache is emptied on both sides of a test, because a cached image would hide a request from
// the recording loader and upset its counts.
class A3dLoad : public ::testing::Test {
 protected:
  void SetUp() override { clear_video_image_cache(); }
  void TearDown() override { clear_video_image_cache(); }
  test::TempDir dir;
};

TEST_F(A3dLoad, SampleLoadsWithItsPlayTimeChunkAndTexturePath) {
  a3d_sample::QuadSample sample;
  // Mixed case and an extension are used on purpose: the request must arrive in lower case and
  // without ".PNG".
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
  // Two triangles of three vertices each make the quad.
  EXPECT_EQ(chunks[0]->vertices.size(), 6u);
  // The result is left, top, right, bottom. Elements 2 and 0 of the start give a width of 64, and
  // the left edge moves right by 100 between time 0 and time 2.
  const auto start = dimensions(*animation, 0.0f);
  const auto end = dimensions(*animation, 2.0f);
  EXPECT_FLOAT_EQ(start[2] - start[0], 64.0f);
  EXPECT_FLOAT_EQ(end[0] - start[0], 100.0f);
  // A second animation naming the texture otherwise shares the cached image.
  sample.texture = "wood.tga";
  dir.write("anims/other.a3d", a3d_sample::write_quad_sample(sample));
  const auto other = load(dir / "anims/other.a3d", report_silent, loader);
  ASSERT_TRUE(other);
  // Without their extensions and in lower case, "Wood.PNG" and "wood.tga" give the same cache key,
  // so the count stays at the one request from the first load.
  EXPECT_EQ(loader.requests.size(), 1u);
  EXPECT_EQ(other->objects()[0]->material().map().image(), animation->objects()[0]->material().map().image());
}

TEST_F(A3dLoad, TruncatedCopiesLoadPartlyAndMissingFilesFail) {
  const std::string whole = a3d_sample::write_quad_sample({});
  RecordingLoader loader;
  // The first cut keeps 21 bytes, the length of `header`: 17 characters and a four-byte number.
  // Steps of 7 then end the data at many different places, and each cut must still count as
  // loaded.
  for (std::size_t size = 21; size < whole.size(); size += 7) {
    dir.write("cut.a3d", whole.substr(0, size));
    // A fresh animation for each cut keeps parts of a longer or shorter copy from mixing.
    Animation animation;
    EXPECT_TRUE(load(animation, dir / "cut.a3d", report_silent, loader)) << size;
  }
  Animation animation;
  EXPECT_FALSE(load(animation, dir / "missing.a3d", report_silent, loader));
}

TEST_F(A3dLoad, SndBesideTheAnimationGivesItsEventsAndLoop) {
  dir.write("anims/door.a3d", a3d_sample::write_quad_sample({}));
  Bytes snd;
  // After the header come the version, 3, and the number of events, 2.
  snd << header << std::int32_t{3} << std::int32_t{2};
  // The leading number tells how much of the event follows: 1 is the name alone, 2 adds the start
  // time and the loop and fade-in bytes, 3 adds the stop time. Both bytes are 0 here, so the loop
  // and fade-in expected below have to come from the name.
  snd << std::int32_t{3} << text("Door_Loop_Open") << 0.5f << std::uint8_t{0} << std::uint8_t{0} << 1.5f;
  snd << std::int32_t{1} << text("hit");
  // The closing byte belongs to the whole animation and makes is_looping true.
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
  // The file gives this event no time, so it must keep a start of 0.
  EXPECT_EQ(hit.start_time, 0.0f);
  EXPECT_FALSE(hit.loop);
  // No sound files and no sound manager: the events stay silent.
  EXPECT_TRUE(hit.sounds.empty());
  EXPECT_TRUE(animation->is_looping());
}

// The named-sound layer over a real sound manager (mixed by hand, no
// device); sound names are relative to the test's folder, which is the
// current folder meanwhile.
class A3dLoadSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::audio_output().set_manual(true);
    old_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    reset_named_sounds();
    app_ = std::make_unique<Lark::LarkAppBase>();
    // The manager is given a non-null window handle. The variable is static so that its address
    // stays valid after SetUp returns.
    static int window_stand_in = 0;
    app_->SetSoundManager(
        std::make_unique<Lark::DSoundManager>(reinterpret_cast<platform::HWND>(&window_stand_in), false));
  }
  // The order matters: the named sounds are let go while the sound manager still exists, and the
  // old folder is restored before the fixture destroys `dir`, since some systems refuse to delete
  // the current folder.
  void TearDown() override {
    reset_named_sounds();
    app_.reset();
    std::filesystem::current_path(old_folder_);
  }

  void write_sound(const std::string& name) const {
    using namespace Lark::wav_file;
    // 220 silent samples at 22050 a second last about 10 milliseconds, enough for a valid file.
    dir.write(name, Wav(1, 22050, 16, Pcm16(std::vector<std::int16_t>(220, 0))));
  }
  // The id must not be null. The cast to a reference throws if the app holds another kind of sound
  // manager.
  std::string sound_path(const boost::shared_ptr<const std::int32_t>& id) const {
    return dynamic_cast<Lark::DSoundManager&>(*app_->mSoundManager).GetSoundPath(static_cast<unsigned>(*id));
  }

  test::TempDir dir;

 private:
  std::filesystem::path old_folder_;
  std::unique_ptr<Lark::LarkAppBase> app_;
};

TEST_F(A3dLoadSounds, NumberedVariantsRunUntilTheFirstGapElseThePlainName) {
  dir.write("anims/door.a3d", a3d_sample::write_quad_sample({}));
  // "hit" has variants 0, 1 and 3 and no plain file, so the search must stop at the missing 2 and
  // never reach 3. "bang" has just the plain file, and "none" has nothing.
  for (const char* name : {"anims/hit_0.wav", "anims/hit_1.wav", "anims/hit_3.wav", "anims/bang.wav"}) {
    write_sound(name);
  }
  Bytes snd;
  snd << header << std::int32_t{3} << std::int32_t{3};
  for (const char* name : {"hit", "bang", "none"}) snd << std::int32_t{1} << text(name);
  snd << std::uint8_t{0};
  dir.write("anims/door.snd", snd.str());
  RecordingLoader loader;
  const auto animation = load("anims/door.a3d", report_silent, loader);
  ASSERT_TRUE(animation);
  const auto& events = animation->get_sounds();
  ASSERT_EQ(events.size(), 3u);
  ASSERT_EQ(events[0]->sounds.size(), 2u);
  EXPECT_EQ(sound_path(events[0]->sounds[0]), "anims\\hit_0");
  EXPECT_EQ(sound_path(events[0]->sounds[1]), "anims\\hit_1");
  ASSERT_EQ(events[1]->sounds.size(), 1u);
  EXPECT_EQ(sound_path(events[1]->sounds[0]), "anims\\bang");
  EXPECT_TRUE(events[2]->sounds.empty());
}

// Finds nothing, and counts the requests.
class MissingLoader : public AnimationLoaderBase {
 public:
  boost::shared_ptr<Lark::Image> load_image(const std::string&) override {
    ++requests;
    return nullptr;
  }
  int requests = 0;
};

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TextureReports, MissingTexturesLogShowABoxOrStaySilent) {
  struct Case {
    std::int32_t report_mode;
    std::size_t log_lines;
    std::size_t boxes;
    std::size_t cached;
  };
  // The lookup below passes "Wood.PNG" and "Anims\\Sub". The message shows the path after it was
  // lower-cased, given forward slashes and stripped of its extension.
  const std::string message = "File :anims/sub/wood not found!";
  // Two lookups of the same name run in each mode. Just the silent mode leaves a cache entry, one
  // for both lookups, and even then the loader is asked twice.
  for (const Case& c : {Case{report_log, 2, 0, 0}, Case{report_message_box, 0, 2, 0}, Case{report_silent, 0, 0, 1}}) {
    clear_video_image_cache();
    std::vector<platform::MessageBoxRequest> boxes;
    platform::set_message_box_handler([&boxes](const platform::MessageBoxRequest& box) {
      boxes.push_back(box);
      return platform::MessageBoxAnswer::ok;
    });
    MissingLoader loader;
    std::string log;
    {
      test::LogCapture capture(test::log_everything);
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(find_texture_image("Wood.PNG", "Anims\\Sub", loader, c.report_mode), nullptr);
      log = capture.text();
    }
    // The handler refers to the local `boxes`, so it has to be removed before this pass of the
    // loop ends.
    platform::set_message_box_handler({});
    // Every lookup asks again: a miss is never kept as found.
    EXPECT_EQ(loader.requests, 2) << c.report_mode;
    EXPECT_EQ(count_of(log, message), c.log_lines) << c.report_mode;
    ASSERT_EQ(boxes.size(), c.boxes) << c.report_mode;
    for (const auto& box : boxes) {
      EXPECT_EQ(box.title, "Error");
      EXPECT_EQ(box.text, message);
      EXPECT_EQ(box.buttons, platform::MessageBoxButtons::ok);
    }
    EXPECT_EQ(texture_image_cache_size(), c.cached) << c.report_mode;
  }
  clear_video_image_cache();
}

TEST(SndFile, Version0IsSortedByTimeAndVersion3KeepsItsOrder) {
  Bytes v0;
  // In version 0 an event is its time followed by its name, with no leading number. "late" at 2 is
  // written before "early" at 1, so finding "early" first proves the sort.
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
  // Two huge numbers are followed by data for a single name. The reader must keep that one event
  // and end with a failed stream, not trust the numbers for its loops or memory.
  v2 << std::int32_t{2} << std::uint32_t{0xFFFFFFFE} << std::uint32_t{0xFFFFFFF0} << std::int32_t{1} << text("a");
  Animation animation;
  a3d_test::MemoryIn memory(v2.str());
  read_sounds(memory.in, animation);
  EXPECT_EQ(animation.get_sounds().size(), 1u);
  EXPECT_FALSE(memory.in.good());
}

}  // namespace
}  // namespace nurax::lark::a3d
