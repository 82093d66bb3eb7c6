// The results of the simulation pinned down: saved games and replays rely on
// every step giving exactly the same numbers, so reworking a step for speed
// must leave them alone.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "logic/chain/sequence.h"
#include "logic/way/angle.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic::test {
namespace {

// A spiral from the outer radius in to the inner one, a point every 10 units
// or so of arc, start, end and effect points along it.
boost::shared_ptr<Way> spiral_way(float cx, float cy, float outer, float inner, float turns, float start_angle,
                                  float direction) {
  std::vector<math::Point2<float>> points;
  constexpr int count = 300;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / (count - 1);
    const float r = outer + (inner - outer) * t;
    const float a = start_angle + direction * 2 * pi * turns * t;
    points.push_back({cx + r * std::cos(a), cy + 0.8f * r * std::sin(a)});
  }
  return polyline_way(points, 60.0f, 2200.0f, 400.0f);
}

// Long chains entering often, quick to roll out, slow to push on.
core::WaySettings busy_way_settings() {
  core::WaySettings settings;
  settings.sequences_size = 36;
  settings.sequences_uniformity = 4;
  settings.sequences_dtime = 30.0f;
  settings.path_for_next_sequence = 160.0f;
  settings.path_roll_out = 260.0f;
  settings.roll_out_braking = -350.0f;
  settings.speed_roll_out = {320.0f, 320.0f, 400.0f};
  settings.speed_forward = {0.0f, 38.0f, 300.0f};
  settings.speed_roll_in = {900.0f, 900.0f, 500.0f};
  settings.speed_backward = {0.0f, 70.0f, -300.0f};
  settings.speed_go_back = {0.0f, 260.0f, -600.0f};
  settings.speed_bonus_slowing = {0.0f, 12.0f, 300.0f};
  settings.speed_bonus_go_back = {0.0f, 90.0f, -400.0f};
  settings.speed_ostrel_region = {0.0f, 160.0f, 400.0f};
  return settings;
}

// FNV-1a of the bytes.
std::uint64_t saved_game_digest(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Two spirals full of chains played automatically (a random place, a shot
// and a swap every frame; pieces that reach an end vanish): the digest of
// the saved game after every 250 steps.
std::vector<std::uint64_t> play_spirals() {
  ScopedSettings settings;
  settings.set("debug/@auto_testing", "true");
  GameOptions options;
  options.ways = {spiral_way(260, 280, 240, 60, 1.6f, pi, 1.0f), spiral_way(540, 280, 240, 60, 1.6f, 0, -1.0f)};
  options.colours = {color_red, color_green, color_blue, color_yellow};
  options.way_settings = busy_way_settings();
  options.mission_pieces = 1000000;
  GameFixture f(options);
  f.start();
  std::vector<std::uint64_t> digests;
  std::size_t most_pieces = 0;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 250; ++i) {
      Game& game = f.game();
      game.move_platform(static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max) * 800.0f);
      game.shoot();
      game.swap_platform_ball();
      f.step();
    }
    std::size_t pieces = 0;
    for (const auto& chain : f.game().chains()) pieces += chain->size();
    most_pieces = std::max(most_pieces, pieces);
    digests.push_back(saved_game_digest(f.save()));
  }
  EXPECT_GT(most_pieces, 100u);
  EXPECT_GT(f.count(GameAction::Points), 0u);
  return digests;
}

TEST(GameResults, ABusyGameGivesTheSameSavedGamesAsEver) {
  // Taken before the step was last reworked for speed, and again when the
  // bonus word's version byte became 1 (the only byte that changed).
  const std::vector<std::uint64_t> expected{5248640067238544291ull,  3040924177063382804ull,  13320709916140558571ull,
                                            18332224601058639832ull, 12284729078063558896ull, 15117016206865720965ull,
                                            1371961531199866095ull,  12405569654498877574ull, 8036304645369719720ull,
                                            313681521080776592ull,   4225562649920443089ull,  2803032919283185024ull};
  const std::vector<std::uint64_t> digests = play_spirals();
  std::string printed;
  for (const std::uint64_t d : digests) printed += std::to_string(d) + "ull, ";
  EXPECT_EQ(digests, expected) << printed;
}

}  // namespace
}  // namespace nurax::ob::logic::test
