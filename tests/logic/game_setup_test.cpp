/*
 * Drives GameSetup through a builder that either resumes a saved sub-level or builds one from
 * level data, and checks the Game that comes out. create() empties and wires the Game, then loads
 * the saved bytes and stops there if the stream stays good. Otherwise it sets mission, platform,
 * way, contour and carried stats and calls start() itself. The tests run both paths and also show
 * that two Games share one colour list.
 */
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_creator.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic::test {
namespace {

// A builder as the view has one: resumes a saved sub-level when it can,
// otherwise builds from level data, in the documented order.
class LevelCreator final : public GameCreator {
 public:
  // Runs reset/load/start on game; the rest goes through the handle.
  std::optional<std::string> saved;
  std::optional<GameStats> carried;
  std::vector<std::int32_t> colours{color_red, color_green};
  std::vector<std::int32_t> actions;
  bool resumed = false;
  // Starts at -1, which no test carries, so a value copied from the handle can be told from one
  // never set.
  std::int32_t coins = -1;
  std::int32_t score = -1;

  void create(GameSetup& setup) override {
    game->reset();
    if (saved) {
      wire(setup);
      std::stringbuf buffer(*saved);
      io::IStream in(&buffer);
      game->load(in);
      // A good load ends the build without start(): the stream itself brings back the started
      // state.
      if (in.good()) {
        resumed = true;
        return;
      }
      // A failed load may have filled part of the Game, so it is emptied again. The reset also
      // drops the action callback and the rules, which is why wire() has to run a second time
      // below.
      game->reset();
    }
    wire(setup);
    setup.set_mission(boost::make_shared<Mission>(50));
    setup.set_platform(540.0f, 100.0f, 700.0f);
    setup.set_bonus_probabilities({{1, 1.0f}});
    setup.add_way(polyline_way({{-200, 200}, {1000, 200}}, 200, 1000, 900));
    setup.set_contour(polyline_way({{20, 580}, {20, 20}, {780, 20}, {780, 580}}));
    if (carried) setup.set_game_stats(*carried);
    // Read after the carried stats are set and before start(), so the test sees what the handle
    // reports while the Game is still being built.
    coins = setup.coins();
    score = setup.score();
    game->start();
  }

  // The view resets, loads and starts its Game itself.
  Game* game = nullptr;

 private:
  void wire(GameSetup& setup) {
    setup.set_on_object_added([](boost::weak_ptr<Obj>) {});
    setup.set_on_object_changed([](Obj*) {});
    setup.set_on_object_removed([](boost::weak_ptr<Obj>) {});
    // The callback holds a plain pointer to this builder, so the builder has to live as long as
    // the Game reports actions.
    setup.set_on_game_action([this](boost::shared_ptr<GameAction> action) { actions.push_back(action->type()); });
    setup.set_cursor_position_source([] { return math::Point2<float>{400, 300}; });
    setup.set_rules(GameRules{3, 5.0f, 10.0f, 20.0f, 40.0f, 5, 0.0f, 800.0f, 600.0f});
    setup.set_colors(colours);
    setup.set_way_settings(0, rolling_way_settings());
    setup.set_contour_speed({0.0f, 100.0f, 200.0f});
  }
};

std::string save(Game& game) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  game.save(out);
  return buffer.str();
}

TEST(GameSetup, ABuilderStartsTheGameWithTheCarriedState) {
  ScopedSettings settings;
  Game game;
  platform::srand(5);
  LevelCreator creator;
  creator.game = &game;
  creator.carried = GameStats{7, 12, 3400, {}};
  GameSetup setup(&game);
  creator.create(setup);
  EXPECT_TRUE(game.started());
  EXPECT_FALSE(creator.resumed);
  EXPECT_EQ(creator.coins, 12);
  EXPECT_EQ(creator.score, 3400);
  const GameStats stats = game.game_stats();
  EXPECT_EQ(stats.lives, 7);
  EXPECT_EQ(stats.coins, 12);
  EXPECT_EQ(stats.score, 3400);
  EXPECT_EQ(setup.time(), 0.0f);
}

TEST(GameSetup, ABuilderResumesASavedGameAndBuildsAfreshWhenItIsDamaged) {
  ScopedSettings settings;
  Game first;
  LevelCreator creator;
  creator.game = &first;
  GameSetup first_setup(&first);
  creator.create(first_setup);
  // Fifty steps of 0.032 bring the time to about 1.6, so a resumed Game differs from a fresh one
  // at 0.
  for (int i = 0; i < 50; ++i) first.update(0.032f);
  const std::string saved = save(first);

  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    Game second;
    LevelCreator resumer;
    resumer.game = &second;
    resumer.saved = damaged ? saved.substr(0, saved.size() / 2) : saved;
    GameSetup setup(&second);
    resumer.create(setup);
    EXPECT_EQ(resumer.resumed, !damaged);
    EXPECT_TRUE(second.started());
    EXPECT_EQ(second.time(), damaged ? 0.0f : first.time());
    second.update(0.032f);
  }
}

TEST(GameSetup, ColoursAreSharedByEveryGame) {
  ScopedSettings settings;
  Game one;
  Game two;
  // Neither Game is started; the second call replaces the list of the first instead of adding to
  // it.
  GameSetup(&one).set_colors({color_red, color_blue});
  GameSetup(&two).set_colors({color_yellow});
  EXPECT_EQ(sub_level_colors(), (std::vector<std::int32_t>{color_yellow}));
}

}  // namespace
}  // namespace nurax::ob::logic::test
