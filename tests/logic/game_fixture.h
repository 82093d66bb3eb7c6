// A Game built through its setup handle from ways made in code, with a fixed
// seed, recording everything it reports.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "logic/ball/ball_colour.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/game_rules.h"
#include "logic/skin_values.h"
#include "logic/way/way_settings.h"

namespace nurax::ob::logic {
class BallFree;
class GameSetup;
class Sequence;
class Way;
}  // namespace nurax::ob::logic

namespace nurax::ob::logic::test {

// Simulation settings for one test: the defaults, with the keys set here
// changed until the object goes.
class ScopedSettings {
 public:
  ScopedSettings();
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  // Sets a key to a value given as its configuration text ("true", "1.5").
  ScopedSettings& set(const char* key, const std::string& text);

 private:
  std::vector<std::pair<std::string, std::string>> previous_;
};

// Skin values of a test: texts by "node/@attribute"; installed as the main
// skin until the object goes.
class ScopedSkin final {
 public:
  explicit ScopedSkin(std::map<std::string, std::string> values = {});
  ~ScopedSkin();
  ScopedSkin(const ScopedSkin&) = delete;
  ScopedSkin& operator=(const ScopedSkin&) = delete;

  // The norms "n0;n1;n2" of a medal kind.
  ScopedSkin& set_norms(std::int32_t kind, const std::string& norms);

 private:
  std::shared_ptr<std::map<std::string, std::string>> values_;
};

// A way through the points (all visible, layer 0), with a start, end and
// effect point at the given arc lengths from the first point when they are
// not negative.
boost::shared_ptr<Way> polyline_way(const std::vector<math::Point2<float>>& points, float start_at = -1.0f,
                                    float end_at = -1.0f, float effect_at = -1.0f);
// The place at an arc length from the first point (negative: before it).
WayPosition place_on(const Way& way, float arc);

// The colours of a chain's pieces, rear to front.
std::vector<std::int32_t> colours_of(const Sequence& chain);

// Settings under which chains stand still and no chain enters after start.
core::WaySettings still_way_settings();
// Settings under which chains roll in and on at a steady speed.
core::WaySettings rolling_way_settings();

struct GameOptions {
  // Default: one way from (-200, 200) to (1000, 200), start point at 200
  // (x = 0), end point at 1000 (x = 800), effect point at 900.
  std::vector<boost::shared_ptr<Way>> ways;
  std::vector<std::int32_t> colours{color_red, color_green, color_blue};
  std::uint32_t seed = 1;
  // For every way.
  core::WaySettings way_settings = still_way_settings();
  GameRules rules{3, 5.0f, 10.0f, 20.0f, 40.0f, 5, 0.0f, 800.0f, 600.0f};
  // Destroyed pieces that complete the mission.
  std::int32_t mission_pieces = 100;
};

class GameFixture {
 public:
  explicit GameFixture(GameOptions options = {});
  // A Game wired as the options say (callbacks, rules, colours, way
  // settings, contour speed) and then loaded from a saved game (after an
  // object stream header when with_header); load_state() tells how the
  // stream ended.
  GameFixture(const std::string& saved, GameOptions options, bool with_header = false);

  // Resets the Game and builds it again from the options, as the view does
  // for a new sub-level.
  void build();

  Game& game() { return game_; }
  const Way& way(std::size_t index = 0) const { return *game_.ways().at(index); }
  // Seeds the random generator and starts the Game.
  void start();
  void step(int count = 1, float dt = 0.032f);

  // Removes every chain (flushed with the next step).
  void remove_all_chains();
  // Starts with an empty board for chains made by hand.
  void start_empty() {
    start();
    remove_all_chains();
  }
  // A resting chain made by hand, colours from rear to front, its front
  // piece at an arc length from the way's first point.
  Sequence& place_chain(const std::vector<std::int32_t>& colours, float front_at, std::size_t way_index = 0,
                        bool with_regions = false);
  // Fires a plain piece of the colour from the launcher at x.
  void fire(std::int32_t colour, float x);
  // A shot of the colour flying straight up from a point at a speed.
  BallFree& launch(std::int32_t colour, math::Point2<float> from, float speed);

  // The saved game, as Game::save writes it.
  std::string save();
  int load_state() const { return load_state_; }

  // What the Game reported.
  const std::vector<boost::shared_ptr<GameAction>>& actions() const { return actions_; }
  std::vector<std::int32_t> action_types() const;
  std::size_t count(std::int32_t type) const;
  // The payloads of one type, in order.
  template <class Data>
  std::vector<boost::shared_ptr<Data>> payloads(std::int32_t type) const {
    std::vector<boost::shared_ptr<Data>> found;
    for (const auto& action : actions_) {
      if (action->type() == type) found.push_back(boost::dynamic_pointer_cast<Data>(action->data()));
    }
    return found;
  }
  void clear_actions() {
    actions_.clear();
    lines_.clear();
  }
  // Every report as text, for comparing runs.
  std::vector<std::string> transcript() const;
  std::size_t objects_added() const { return added_; }
  std::size_t objects_removed() const { return removed_; }

 private:
  // The handle's wiring, steps shared by building and loading.
  void wire(GameSetup& setup);

  ScopedSettings settings_;
  Game game_;
  GameOptions options_;
  std::vector<boost::shared_ptr<GameAction>> actions_;
  std::vector<std::string> lines_;
  std::size_t added_ = 0;
  std::size_t removed_ = 0;
  int load_state_ = 0;
};

}  // namespace nurax::ob::logic::test
