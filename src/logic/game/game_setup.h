// The handle through which a GameCreator fills a Game before it starts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "logic/chain/speed_triple.h"
#include "logic/game/game_callbacks.h"
#include "logic/game/game_rules.h"
#include "logic/game/game_stats.h"
#include "logic/way/way_settings.h"

namespace nurax::ob::logic {

class Game;
class Mission;
class Way;

// The handle through which a builder fills a Game before it starts: every
// operation forwards to the bound Game (the colours to the list shared by
// the whole simulation).
class GameSetup {
 public:
  explicit GameSetup(Game* game) : game_(game) {}

  // Throws std::logic_error for an empty list.
  void set_colors(std::vector<std::int32_t> colors);
  // (BonusType, probability) pairs.
  void set_bonus_probabilities(const std::vector<std::pair<std::int32_t, float>>& probabilities);
  void add_way(const boost::shared_ptr<Way>& way);
  void set_contour(const boost::shared_ptr<Way>& way);
  void set_rules(const GameRules& rules);
  void set_mission(const boost::shared_ptr<Mission>& mission);
  void set_on_object_added(ObjectAddedCallback callback);
  void set_on_object_changed(ObjectChangedCallback callback);
  void set_on_object_removed(ObjectRemovedCallback callback);
  void set_on_game_action(GameActionCallback callback);
  void set_cursor_position_source(CursorPositionSource source);
  void set_contour_speed(const SpeedTriple& speed);
  void set_way_settings(std::size_t index, const core::WaySettings& settings);
  void set_game_stats(const GameStats& stats);
  std::int32_t coins() const;
  std::int32_t score() const;
  float time() const;
  // The launcher's track: its height and the range of its centre.
  void set_platform(float y, float left, float right);

 private:
  Game* game_;
};

}  // namespace nurax::ob::logic
