// The Theora playback kit: clips, their frame queue and clock, the worker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/video/video_test_support.h"
#include "platform/theora/theora_video_manager.h"

namespace nurax::platform {
namespace {

using nurax::test::grey_frame;
using nurax::test::grey_pictures;

// The bytes of a file in memory; reads can be held up to catch a decode in
// progress.
class MemorySource : public TheoraDataSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  ~MemorySource() override {
    if (reading_) destroyed_while_reading = true;
  }

  int Read(void* buffer, int byte_count) override {
    std::unique_lock lock(mutex_);
    if (hold_) {
      reading_ = true;
      held = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !hold_; });
      reading_ = false;
    }
    const std::size_t count = std::min(static_cast<std::size_t>(byte_count), bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, count, static_cast<char*>(buffer));
    position_ += count;
    return static_cast<int>(count);
  }
  std::string GetName() override { return "memory"; }
  void Seek(std::uint64_t position) override { position_ = std::min<std::size_t>(position, bytes_.size()); }
  std::uint64_t GetSize() override { return bytes_.size(); }
  std::uint64_t Tell() override { return position_; }

  void hold() {
    const std::lock_guard lock(mutex_);
    hold_ = true;
  }
  void release() {
    const std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }
  void wait_until_held() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held; });
  }

  static inline std::atomic<bool> destroyed_while_reading{false};

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  bool reading_ = false;
  bool held = false;
};

// The grey of the frame's first pixel: its red byte in the opaque mode.
int frame_grey(const TheoraVideoFrame& frame) { return grey_frame(frame.GetBuffer()[2]); }

class TheoraKit : public testing::Test {
 protected:
  TheoraVideoClip* clip_of(const std::string& bytes, int precache = 0) {
    std::string error;
    TheoraVideoClip* clip =
        manager.CreateVideoClip(std::make_unique<MemorySource>(bytes), theora_output_opaque, precache, &error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
  }
  void decode_all() {
    while (manager.DecodeOnce()) {
    }
  }

  TheoraVideoManager manager{0};  // frames are decoded here, by DecodeOnce
};

TEST_F(TheoraKit, RefusesWhatIsNoTheoraVideo) {
  for (const std::string& bytes :
       {std::string(), std::string(5000, 'x'), nurax::test::ogv_clip(grey_pictures(2)).substr(0, 60)}) {
    std::string error;
    EXPECT_EQ(manager.CreateVideoClip(std::make_unique<MemorySource>(bytes), theora_output_opaque, 0, &error), nullptr);
    EXPECT_THAT(error, testing::StartsWith("invalid theora stream: memory"));
  }
  EXPECT_EQ(manager.CreateVideoClip(nullptr, theora_output_opaque, 0), nullptr);
}

TEST_F(TheoraKit, ClipTellsItsSizeAndTime) {
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 20;
  layout.fps_denominator = 2;
  TheoraVideoClip* clip = clip_of(nurax::test::ogv_clip(grey_pictures(6, 48, 20), layout), 4);
  EXPECT_EQ(clip->GetWidth(), 48);
  EXPECT_EQ(clip->GetHeight(), 20);
  EXPECT_FLOAT_EQ(clip->GetDuration(), 0.6f);
  EXPECT_EQ(clip->GetFpsNumerator(), 20u);
  EXPECT_EQ(clip->GetPrecacheSize(), 4);
  EXPECT_EQ(clip_of(nurax::test::ogv_clip(grey_pictures(20)))->GetPrecacheSize(), TheoraVideoClip::default_precache);
  // A queue longer than the clip would never fill, and a clip that is not
  // ready until half of it is would never show.
  EXPECT_EQ(clip_of(nurax::test::ogv_clip(grey_pictures(3)))->GetPrecacheSize(), 3);
}

TEST_F(TheoraKit, QueueHoldsThePrecacheAndGivesTheFrameDue) {
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  TheoraVideoClip* clip = clip_of(nurax::test::ogv_clip(grey_pictures(8), layout), 4);
  decode_all();
  EXPECT_EQ(clip->GetReadyFrameCount(), 4);

  TheoraVideoFrame* frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 0);
  EXPECT_EQ(frame_grey(*frame), 0);
  EXPECT_EQ(frame->GetBuffer()[3], 255);
  EXPECT_EQ(clip->GetNextFrame(), frame);  // the caller's until popped
  clip->PopFrame();
  EXPECT_EQ(clip->GetNextFrame(), nullptr);  // frame 1 is not due yet

  clip->Update(0.25f);  // frames 1 and 2 are due: 1 is dropped
  frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 2);
  EXPECT_EQ(frame_grey(*frame), 2);
  clip->PopFrame();
  EXPECT_EQ(clip->GetReadyFrameCount(), 1);

  // Frames decoded from now on are white with the picture as alpha.
  clip->SetOutputMode(theora_output_white_alpha);
  decode_all();
  clip->Update(0.2f);  // frame 3 was decoded before the switch, 4 after
  frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 4);
  const std::uint8_t* pixel = frame->GetBuffer();
  EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 255);
  EXPECT_EQ(grey_frame(pixel[3]), 4);
  clip->PopFrame();
  clip->SetOutputMode(42);
  EXPECT_EQ(clip->GetOutputMode(), theora_output_opaque);
}

TEST_F(TheoraKit, SeekDecodesFromTheKeyframeBefore) {
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  layout.keyframe_every = 4;
  layout.with_audio = true;  // the sound's pages are passed by
  TheoraVideoClip* clip = clip_of(nurax::test::ogv_clip(grey_pictures(16), layout), 2);
  for (const float time : {1.05f, 0.3f, 0.7f, 1.5f, 0.0f, 9.0f}) {
    clip->Seek(time);
    EXPECT_EQ(clip->GetReadyFrameCount(), 0);
    decode_all();
    TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr) << time;
    const int expected = std::min(static_cast<int>(time * 10 + 0.001f), 15);  // not past the end
    EXPECT_EQ(frame->GetFrameNumber(), expected);
    EXPECT_EQ(frame_grey(*frame), expected);
    clip->PopFrame();
  }
}

TEST_F(TheoraKit, ClockStopsAtTheEndOrRestarts) {
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  TheoraVideoClip* clip = clip_of(nurax::test::ogv_clip(grey_pictures(3), layout), 2);
  clip->Update(5.0f);
  EXPECT_FLOAT_EQ(clip->GetTime(), 0.3f);
  decode_all();
  TheoraVideoFrame* frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 1);  // the newest of the two queued
  clip->PopFrame();
  decode_all();
  frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 2);
  clip->PopFrame();
  EXPECT_FALSE(manager.DecodeOnce());  // at the end, nothing more to decode

  // With auto-restart the clock wraps and frame 0 comes again.
  clip->SetAutoRestart(true);
  decode_all();
  clip->Update(0.15f);
  EXPECT_NEAR(clip->GetTime(), 0.15f, 1e-5);
  frame = clip->GetNextFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameNumber(), 1);
  clip->PopFrame();

  // Stop pauses and goes back to 0; Update then leaves the clock alone.
  clip->Stop();
  EXPECT_TRUE(clip->IsPaused());
  EXPECT_EQ(clip->GetTime(), 0.0f);
  clip->Update(0.2f);
  EXPECT_EQ(clip->GetTime(), 0.0f);
  clip->Play();
  clip->Update(0.2f);
  EXPECT_FLOAT_EQ(clip->GetTime(), 0.2f);
}

TEST(TheoraKitManager, FirstManagerAliveIsTheProcesssOne) {
  {
    TheoraVideoManager first(0);
    const TheoraVideoManager second(0);
    EXPECT_EQ(TheoraVideoManager::GetInstance(), &first);
    EXPECT_EQ(&TheoraVideoManager::CreateInstance(1), &first);
  }
  EXPECT_EQ(TheoraVideoManager::GetInstance(), nullptr);
}

TEST(TheoraKitManager, WorkerDecodesAheadAndStopsWithTheManager) {
  nurax::test::OgvLayout layout;
  layout.fps_numerator = 10;
  auto manager = std::make_unique<TheoraVideoManager>(1);
  EXPECT_EQ(manager->GetWorkerThreadCount(), 1);
  TheoraVideoClip* clip = manager->CreateVideoClip(
      std::make_unique<MemorySource>(nurax::test::ogv_clip(grey_pictures(12), layout)), theora_output_opaque, 4);
  ASSERT_NE(clip, nullptr);
  // The frames come in order as the clock moves, whatever the worker's pace.
  int last = -1;
  for (int step = 0; step < 12 && last < 11;) {
    if (TheoraVideoFrame* frame = clip->GetNextFrame()) {
      EXPECT_GT(frame->GetFrameNumber(), last);
      last = static_cast<int>(frame->GetFrameNumber());
      EXPECT_EQ(frame_grey(*frame), last);
      clip->PopFrame();
      clip->Update(0.1f);
      ++step;
    } else {
      std::this_thread::yield();
    }
  }
  EXPECT_EQ(last, 11);
  // The worker is joined while it may be decoding another clip.
  manager->CreateVideoClip(std::make_unique<MemorySource>(nurax::test::ogv_clip(grey_pictures(12))),
                           theora_output_opaque, 0);
  manager.reset();
}

TEST(TheoraKitManager, DestroyingAClipWaitsForItsDecode) {
  MemorySource::destroyed_while_reading = false;
  TheoraVideoManager manager(1);
  auto owned = std::make_unique<MemorySource>(nurax::test::ogv_clip(grey_pictures(4)));
  MemorySource* source = owned.get();
  TheoraVideoClip* clip = manager.CreateVideoClip(std::move(owned), theora_output_opaque, 2);
  ASSERT_NE(clip, nullptr);
  // The worker's next read stops in the middle of a decode.
  source->hold();
  clip->Seek(0.0f);
  source->wait_until_held();
  std::thread releaser([source] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    source->release();
  });
  manager.DestroyVideoClip(clip);
  releaser.join();
  EXPECT_FALSE(MemorySource::destroyed_while_reading);
}

TEST(TheoraKitManagerDeathTest, ProcessManagerIsJoinedAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TheoraVideoManager& manager = TheoraVideoManager::CreateInstance(1);
        manager.CreateVideoClip(std::make_unique<MemorySource>(nurax::test::ogv_clip(grey_pictures(30))),
                                theora_output_opaque, 0);
        std::exit(TheoraVideoManager::GetInstance() == &manager ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace nurax::platform
