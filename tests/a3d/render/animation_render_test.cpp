/*
 * Drives the animation player over fake sounds and checks which sound calls follow from the
 * passing of time. An update covers the span from the old time to the new one and acts on the
 * events whose times fall in it, while setting the time stops what plays and starts what would
 * still be sounding at the new time. The fake hands out handles in order and keeps lists of the
 * calls, which the tests compare. The last tests cover play time, placement under a parent, and
 * drawing with mirrored pixel reads.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/render/animation_render.h"
#include "a3d/render/animation_sounds.h"
#include "render_test_support.h"

namespace nurax::lark::a3d {
namespace {

// Records what players ask of the sounds.
class FakeSounds : public AnimationSounds {
 public:
  std::int32_t play(std::int32_t sound_id, bool loop) override {
    played.push_back({sound_id, loop});
    // A sound counts as playing until it is stopped or a test clears the set; fading out does not
    // end it. Handles count up from 1, so a test can name them in advance.
    playing.insert(next_handle);
    return next_handle++;
  }
  void stop(std::int32_t handle) override {
    stopped.push_back(handle);
    playing.erase(handle);
  }
  void fade_in(std::int32_t handle, double) override { faded_in.push_back(handle); }
  void fade_out(std::int32_t handle, bool, double) override { faded_out.push_back(handle); }
  void set_position(std::int32_t handle, float fraction) override { positions[handle] = fraction; }
  bool is_playing(std::int32_t handle) override { return playing.count(handle) != 0; }
  float duration(std::int32_t sound_id) override { return durations[sound_id]; }

  std::vector<std::pair<std::int32_t, bool>> played;
  std::vector<std::int32_t> stopped;
  std::vector<std::int32_t> faded_in;
  std::vector<std::int32_t> faded_out;
  std::map<std::int32_t, float> positions;
  std::map<std::int32_t, float> durations;
  std::set<std::int32_t> playing;
  std::int32_t next_handle = 1;
};

class Player : public ::testing::Test {
 protected:
  void SetUp() override { set_animation_sounds(&sounds); }
  // Players are local to the test bodies and so are destroyed before this runs, which lets their
  // destructors still fade out sounds through the fake.
  void TearDown() override { set_animation_sounds(nullptr); }

  // An animation of the given length with one event per start time, each
  // with the sound whose id is its index.
  boost::shared_ptr<Animation> animation_with_events(float length, const std::vector<float>& starts,
                                                     bool loop_events = false) {
    auto animation = boost::make_shared<Animation>();
    animation->transformations().try_emplace("length").first->second.set_end(length);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      auto event = boost::make_shared<Animation::SoundInfo>();
      event->name = "event" + std::to_string(i);
      event->start_time = starts[i];
      event->loop = loop_events;
      event->sounds.push_back(boost::make_shared<const std::int32_t>(static_cast<std::int32_t>(i)));
      animation->sounds().push_back(event);
    }
    return animation;
  }

  std::vector<std::int32_t> played_ids() const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, loop] : sounds.played) ids.push_back(id);
    return ids;
  }

  FakeSounds sounds;
};

TEST_F(Player, EventsFireInHalfOpenWindows) {
  AnimationRender player;
  player.set_animation(animation_with_events(10, {1.0f}));
  player.update(0.5f);
  player.update(0.5f);  // [0.5, 1.0)
  EXPECT_TRUE(sounds.played.empty());
  player.update(0.5f);  // [1.0, 1.5)
  player.update(0.5f);
  EXPECT_EQ(played_ids(), std::vector<std::int32_t>{0});
}

TEST_F(Player, LoopingAnimationsWrapTheirWindows) {
  AnimationRender player;
  auto animation = animation_with_events(2, {1.9f, 0.1f, 1.0f, 0.5f});
  animation->set_looping(true);
  player.set_animation(animation);
  // A length missing from the fake reads as 0, so moving the time starts nothing here and the list
  // below holds just what the updates fire.
  player.set_time(1.75f);
  player.update(0.5f);  // [1.75, 2.25) and [-0.25, 0.25)
  // The end of 2.25 passes the length of 2, so the second window is the first moved back by 2: 1.9
  // falls in the first and 0.1 in the second.
  EXPECT_EQ(played_ids(), (std::vector<std::int32_t>{0, 1}));
  sounds.played.clear();
  player.update(0.5f);  // [0.25, 0.75) twice
  EXPECT_EQ(played_ids(), std::vector<std::int32_t>{3});
}

TEST_F(Player, LoopingEventsAreNotStartedTwice) {
  AnimationRender player;
  auto animation = animation_with_events(2, {0.5f}, true);
  animation->set_looping(true);
  player.set_animation(animation);
  // Eight updates cover 4 seconds, two passes of the 2 second animation. The fake still reports
  // the sound as playing when 0.5 comes round again, so it is not started a second time.
  for (int i = 0; i < 8; ++i) player.update(0.5f);
  EXPECT_EQ(sounds.played.size(), 1u);
  EXPECT_TRUE(sounds.played[0].second);
}

TEST_F(Player, FinishedSoundsOfOnceEventsLeaveTheList) {
  AnimationRender player;
  auto animation = animation_with_events(2, {0.5f});
  animation->set_looping(true);
  player.set_animation(animation);
  for (int pass = 0; pass < 50; ++pass) {
    for (int i = 0; i < 4; ++i) player.update(0.5f);
    sounds.playing.clear();  // every sound has ended
  }
  EXPECT_EQ(sounds.played.size(), 50u);
  // The sound started in the last pass may stay in the list until another update; a list that kept
  // the finished ones would hold 50.
  EXPECT_LE(player.playing_count(), 1u);
}

TEST_F(Player, SetTimeStopsThenStartsWhatStillPlays) {
  AnimationRender player;
  auto animation = animation_with_events(10, {1.0f, 1.0f, 3.0f});
  animation->sounds()[1]->loop = true;
  sounds.durations = {{0, 2.5f}, {1, 0.5f}, {2, 9}};
  player.set_animation(animation);
  player.update(1.5f);
  ASSERT_EQ(sounds.played.size(), 2u);

  player.set_time(3);
  EXPECT_EQ(sounds.stopped, (std::vector<std::int32_t>{1, 2}));
  // Event 0 is 2.0 s into its 2.5 s sound; the looping event restarts;
  // event 2 begins at 3 exactly and waits for the next update.
  ASSERT_EQ(played_ids(), (std::vector<std::int32_t>{0, 1, 0, 1}));
  // Handles 3 and 4 are the restarts of events 0 and 1. The position is a fraction of the sound's
  // length: 2.0 / 2.5 = 0.8.
  EXPECT_FLOAT_EQ(sounds.positions[3], 0.8f);
  EXPECT_FLOAT_EQ(sounds.positions[4], 0.0f);
  EXPECT_EQ(sounds.faded_in, (std::vector<std::int32_t>{3, 4}));
  player.update(0.1f);
  EXPECT_EQ(played_ids().back(), 2);

  sounds.durations[0] = 1.5f;
  player.set_time(3);
  EXPECT_EQ(played_ids().back(), 1);  // event 0 has ended by then
}

TEST_F(Player, StopTimesStopAndTheDestructorFadesOut) {
  {
    AnimationRender player;
    auto animation = animation_with_events(10, {0.0f, 0.0f});
    animation->sounds()[0]->stop_time = 1.0f;
    player.set_animation(animation);
    player.update(0.5f);
    player.update(0.75f);
    EXPECT_EQ(sounds.stopped, std::vector<std::int32_t>{1});
  }
  // The player has left its scope, so its destructor has run. Two fade-outs are expected although
  // handle 1 was stopped before.
  EXPECT_EQ(sounds.faded_out.size(), 2u);
}

TEST_F(Player, FinishesAtThePlayTime) {
  AnimationRender player;
  EXPECT_TRUE(player.is_finished());
  EXPECT_EQ(player.play_time(), 0);
  player.update(1);
  EXPECT_EQ(player.time(), 1);
  player.set_animation(animation_with_events(2, {}));
  player.set_time(1.99f);
  EXPECT_FALSE(player.is_finished());
  player.set_time(2);
  EXPECT_TRUE(player.is_finished());
}

TEST_F(Player, ChildrenFollowTheirParentsPlacement) {
  AnimationRender parent;
  auto parent_animation = boost::make_shared<Animation>();
  parent_animation->transformations().try_emplace("hand").first->second.set_position({5, 0, 0});
  parent.set_animation(parent_animation);
  parent.set_position(100, 50);
  AnimationRender child;
  child.set_position(1, 2);
  child.set_parent(&parent, "hand");
  math::Vector4 origin(0, 0, 0);
  origin *= child.get_transformation();
  EXPECT_FLOAT_EQ(origin.x, 106);
  EXPECT_FLOAT_EQ(origin.y, 48);  // the named transformation turns y down
  parent.set_position(0, 0);
  origin = math::Vector4(0, 0, 0);
  origin *= child.get_transformation();
  // The child is not told of the move: its matrix is worked out from the parent's present
  // position, 0 + 5 + 1 = 6.
  EXPECT_FLOAT_EQ(origin.x, 6);
}

TEST_F(Player, DrawsAtItsPlacementAndReadsMirroredPixels) {
  constexpr std::uint32_t red = 0xFFFF0000u;
  auto animation = boost::make_shared<Animation>();
  animation->objects().push_back(a3d_test::quad(a3d_test::solid_texture(4, 4, red), 0, 0, 10, 10));
  AnimationRender player;
  player.set_animation(animation);
  player.set_position(20, 30);
  a3d_test::RecordingImage destination(100, 100);
  Lark::Graphics g(&destination);
  player.render(&g);
  ASSERT_EQ(destination.batches.size(), 1u);
  EXPECT_FLOAT_EQ(destination.batches[0].vertices[0].x, 19.5f);
  EXPECT_FLOAT_EQ(destination.batches[0].vertices[0].y, 29.5f);

  // Pixels are read in the player's own space, so its position of (20, 30) plays no part.
  // Mirroring turns x about the origin: the quad then covers −10 to 0, and 5 misses it.
  EXPECT_TRUE(a3d_test::drawn_red(player.get_pixel({5, 5})));
  player.set_mirror(true);
  EXPECT_EQ(player.get_pixel({5, 5}), 0u);
  EXPECT_TRUE(a3d_test::drawn_red(player.get_pixel({-5, 5})));
}

}  // namespace
}  // namespace nurax::lark::a3d
