/*
 * Passes the builder's settings on to the one Game bound at construction, so nothing is stored
 * here and each call takes effect on that Game directly. The colours are the exception: they go to
 * a list outside the Game, so setting them for one setup changes them for the whole simulation.
 * The Game is held by a plain pointer and must outlive this handle.
 */
#include "logic/game/game_setup.h"

#include "foundation/exception.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/game/game.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::logic {

// The check comes before the list is replaced, so a failed call leaves the previous colours in
// place.
void GameSetup::set_colors(std::vector<std::int32_t> colors) {
  // Every colour the simulation draws comes from this list.
  if (colors.empty()) throw_logic_error(NURAX_HERE, "A sub-level needs at least one ball colour");
  set_sub_level_colors(std::move(colors));
}

void GameSetup::set_bonus_probabilities(const std::vector<std::pair<std::int32_t, float>>& probabilities) {
  game_->bonus_manager().set_probabilities(probabilities);
}

void GameSetup::add_way(const boost::shared_ptr<Way>& way) { game_->add_way(way); }

void GameSetup::set_contour(const boost::shared_ptr<Way>& way) { game_->set_contour(way); }

void GameSetup::set_rules(const GameRules& rules) { game_->set_rules(rules); }

void GameSetup::set_mission(const boost::shared_ptr<Mission>& mission) { game_->set_mission(mission); }

// Callbacks are taken by value and moved on, which spares a second copy of what they capture.
void GameSetup::set_on_object_added(ObjectAddedCallback callback) { game_->set_on_object_added(std::move(callback)); }

void GameSetup::set_on_object_changed(ObjectChangedCallback callback) {
  game_->set_on_object_changed(std::move(callback));
}

void GameSetup::set_on_object_removed(ObjectRemovedCallback callback) {
  game_->set_on_object_removed(std::move(callback));
}

void GameSetup::set_on_game_action(GameActionCallback callback) { game_->set_on_game_action(std::move(callback)); }

void GameSetup::set_cursor_position_source(CursorPositionSource source) {
  game_->set_cursor_position_source(std::move(source));
}

void GameSetup::set_contour_speed(const SpeedTriple& speed) { game_->set_contour_speed(speed); }

// The index is passed on without a range check here.
void GameSetup::set_way_settings(std::size_t index, const core::WaySettings& settings) {
  game_->set_way_settings(index, settings);
}

void GameSetup::set_game_stats(const GameStats& stats) { game_->set_game_stats(stats); }

std::int32_t GameSetup::coins() const { return game_->coins(); }

std::int32_t GameSetup::score() const { return game_->score(); }

float GameSetup::time() const { return game_->time(); }

// Reaches through the Game to its launcher, which must therefore exist before this is called.
void GameSetup::set_platform(float y, float left, float right) { game_->platform()->set_track(y, left, right); }

}  // namespace nurax::ob::logic
