/*
 * Checks the volume formulas and life cycles of two sounds: a looping roll whose loudness follows
 * speed, and a level-complete sound that fades out. RecordingSounds keeps the last volume set for
 * each handle, the handles stopped and the arguments of the last play. Time is passed in as a
 * number, so the tests step through it without waiting.
 */
#include "gui/view/desktop_sounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace nurax::ob::gui {
namespace {

class RecordingSounds : public SoundOutput {
 public:
  int play(const std::string& path, bool looping, bool insist) override {
    played = path;
    this->looping = looping;
    this->insist = insist;
    return 7;
  }
  void stop(int handle) override { stopped.push_back(handle); }
  void set_volume_percent(int handle, int percent) override { percents[handle] = percent; }
  void set_volume(int handle, double volume) override { volumes[handle] = volume; }

  std::string played;
  bool looping = false;
  bool insist = false;
  std::vector<int> stopped;
  std::map<int, int> percents;
  std::map<int, double> volumes;
};

TEST(RollingVolumeTest, FollowsTheFastestSpeedBetweenSilentAndReference) {
  const float inf = std::numeric_limits<float>::infinity();
  // Between the silent and the reference speed the volume is linear: (200 - 100) / (300 - 100) =
  // 0.5.
  const struct {
    float fastest, silent, reference, volume;
  } cases[] = {
      {200, 100, 300, 0.5f},
      {100, 100, 300, 0.0f},
      {50, 100, 300, 0.0f},
      {300, 100, 300, 1.0f},
      {900, 100, 300, 1.0f},
      {500, 100, inf, 0.0f},
      // A reference not above the silent speed: a step at the silent speed.
      {100.5f, 100, 100, 1.0f},
      {100, 100, 100, 0.0f},
      {150, 100, 80, 1.0f},
      {90, 100, 80, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fastest << " " << c.silent << " " << c.reference);
    EXPECT_FLOAT_EQ(rolling_volume(c.fastest, c.silent, c.reference), c.volume);
  }
}

TEST(RollingSoundTest, LoopsInaudiblyFollowsTheFrameAndFallsSilentHalfASecondAfterTheLastRoll) {
  RecordingSounds sounds;
  RollingSound rolling(sounds);
  rolling.start("sounds/roll.ogg");
  EXPECT_EQ(sounds.played, "sounds/roll.ogg");
  EXPECT_TRUE(sounds.looping);
  EXPECT_TRUE(sounds.insist);
  EXPECT_EQ(sounds.percents[7], 0);

  // The faster of the frame's two rolls counts: 200 gives 50 percent, where 150 would have given
  // 25.
  rolling.on_roll(150.0f, 10.0f);
  rolling.on_roll(200.0f, 10.0f);
  rolling.update(10.0f, 100.0f, 300.0f);
  EXPECT_EQ(sounds.percents[7], 50);
  // No roll in a frame keeps the volume until the deadline passes.
  rolling.update(10.5f, 100.0f, 300.0f);
  EXPECT_EQ(sounds.percents[7], 50);
  EXPECT_TRUE(rolling.rolling());
  // The rolls at 10.0 put the deadline at 10.5. An update at exactly 10.5 still keeps the volume,
  // and 10.51 is past it.
  rolling.update(10.51f, 100.0f, 300.0f);
  EXPECT_EQ(sounds.percents[7], 0);
  EXPECT_FALSE(rolling.rolling());
  EXPECT_EQ(rolling.deadline(), 0.0f);

  // Silencing (pause) forgets the frame's speeds.
  rolling.on_roll(300.0f, 11.0f);
  rolling.silence();
  rolling.update(11.0f, 100.0f, 300.0f);
  EXPECT_EQ(sounds.percents[7], 0);

  rolling.release();
  EXPECT_EQ(sounds.stopped, std::vector<int>{7});
}

TEST(LevelCompleteSoundTest, FadesFromStartToEndSilentWhilePausedAndStopsAtTheEnd) {
  // One of four seconds has passed, so 1 - 1/4 = 0.75 is left.
  EXPECT_DOUBLE_EQ(level_complete_volume(10.0f, 14.0f, 11.0f), 0.75);
  RecordingSounds sounds;
  LevelCompleteSound sound(sounds);
  // Before begin() there is no handle to act on, so no volume may be set.
  sound.update(11.0f, false);
  EXPECT_TRUE(sounds.volumes.empty());

  sound.begin(3, 10.0f, 14.0f);
  sound.update(11.0f, false);
  EXPECT_DOUBLE_EQ(sounds.volumes[3], 0.75);
  sound.update(12.0f, true);
  EXPECT_DOUBLE_EQ(sounds.volumes[3], 0.0);
  EXPECT_TRUE(sounds.stopped.empty());
  sound.update(14.0f, false);
  EXPECT_EQ(sounds.stopped, std::vector<int>{3});
  EXPECT_EQ(sound.handle(), -1);
}

}  // namespace
}  // namespace nurax::ob::gui
