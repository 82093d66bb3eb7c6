// Callgrind-counted simulation steps; run through callgrind_count.sh from the
// source folder. Without an argument: the synthetic running sub-level of
// busy_game.h. With a sample sub-level ("01_meadow/sub_level_1", below
// data/levels-xml, or a levels folder as the second argument): that
// sub-level played automatically, as the game's automatic testing plays it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "busy_game.h"
#include "core/sub_level_descriptor.h"
#include "counted_region.h"
#include "game_bench_setup.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "platform/random.h"
#include "sample_data/ways.h"

namespace {

constexpr int steps = 1000;
// A sample sub-level is counted once its first chains have rolled in and
// the shots have broken them up (about 19 seconds of play).
constexpr int warm_up_steps = 600;
// The game's update period ("app/@dt").
constexpr float step_seconds = 0.032f;

int count_busy_game() {
  nurax::bench::BusyGame game;
  nurax::bench::begin_counted();
  for (int i = 0; i < steps; ++i) game.step();
  nurax::bench::end_counted();
  nurax::bench::report_units(steps, "step");
  nurax::bench::report("chains", static_cast<double>(game.chain_count()));
  nurax::bench::report("pieces", static_cast<double>(game.piece_count()));
  return 0;
}

// Every frame the launcher jumps to a random place, shoots and swaps its
// pieces, as the game desktop's automatic testing does.
void play_step(nurax::ob::logic::Game& game) {
  namespace platform = nurax::platform;
  game.move_platform(static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max) * 800.0f);
  game.shoot();
  game.swap_platform_ball();
  game.update(step_seconds);
}

int count_sample_sub_level(const std::string& name, const std::filesystem::path& root) {
  nurax::ob::core::SubLevelDescriptor sub_level;
  const std::filesystem::path file = root / (name + ".xml");
  if (!sub_level.load(file.string(), (root / "GraphicsSettings").string())) {
    std::fprintf(stderr, "cannot load %s\n", file.string().c_str());
    return 1;
  }
  // The graphics settings name the way file "levels-xml/Ways/<ways>.way".
  const std::string ways_name = std::filesystem::path(sub_level.graphics().way_file()).stem().string();
  for (sample_data::SubLevelWays& ways : sample_data::campaign_ways()) {
    if (ways.name != ways_name) continue;
    const nurax::bench::AutoTesting auto_testing;
    nurax::ob::logic::Game game;
    nurax::ob::logic::GameSetup setup(&game);
    nurax::bench::set_sample_sub_level(setup, sub_level, std::move(ways.ways), std::move(ways.contour));
    nurax::platform::srand(1);
    game.start();
    for (int i = 0; i < warm_up_steps; ++i) play_step(game);
    nurax::bench::begin_counted();
    for (int i = 0; i < steps; ++i) play_step(game);
    nurax::bench::end_counted();
    nurax::bench::report_units(steps, "step");
    std::size_t pieces = 0;
    for (const auto& chain : game.chains()) pieces += chain->size();
    nurax::bench::report("chains", static_cast<double>(game.chains().size()));
    nurax::bench::report("pieces", static_cast<double>(pieces));
    nurax::bench::report("mission_progress", static_cast<double>(game.mission()->progress()));
    nurax::bench::report("mission_state", static_cast<double>(game.mission()->state()));
    return 0;
  }
  std::fprintf(stderr, "no sample ways named %s\n", ways_name.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return count_busy_game();
  return count_sample_sub_level(argv[1], argc > 2 ? argv[2] : "data/levels-xml");
}
