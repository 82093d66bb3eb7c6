/*
 * Drives bonuses from one update per game step: the completion sweep moves first, then the lasting
 * effects, then the falling bonuses, and last the chain counter is settled. Falling bonuses enter
 * through add_falling, and step_falling bounces, drops, applies or advances each one. Caught
 * bonuses may call back into the manager, so the loops here hold their own references while they
 * work. An empty sweep_at_ means the sweep has not started, and until then step_sweep records
 * where each way's front piece stands. The save and load functions mirror each other field by
 * field, so a change in one needs the same change in the other.
 */
#include "logic/bonus/bonus_manager.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"
#include "logic/ball/ball.h"
#include "logic/bonus/bonus_fall.h"
#include "logic/bonus/bonus_fall_kinds.h"
#include "logic/bonus/bonus_word.h"
#include "logic/chain/sequence.h"
#include "logic/chain/speed_changers.h"
#include "logic/counted_io.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"
#include "logic/skin_values.h"
#include "logic/way/way.h"
#include "logic/way/way_data.h"
#include "platform/random.h"

namespace nurax::ob::logic {

namespace {

// Written twice by save, at the start and again before the probability table; load reads both
// bytes and branches on neither.
constexpr std::uint8_t bonus_manager_version = 0;
constexpr const char* bonus_word_path = "menu/bonus_word";

// Both ends are possible, so a draw can be exactly 1 and callers must cope with a value that no
// table key exceeds.
float draw_unit() { return static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max); }

// Null entries are written too, because an effect's position in the list is its slot number.
template <class Container>
void write_refs(io::OStream& out, const Container& items) {
  write_count(out, items.size());
  for (const auto& item : items) io::write_shared(out, item);
}

// Reads a count and that many shared references, each handed to add; stops
// with the stream's failure.
template <class T, class Add>
void read_refs(io::IStream& in, Add add) {
  std::uint32_t count = 0;
  if (!read_count(in, count)) return;
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    boost::shared_ptr<T> item;
    io::read_shared(in, item);
    // An item whose read broke the stream is dropped, so add receives complete references, which
    // may still be null.
    if (in.good()) add(std::move(item));
  }
}

void write_places(io::OStream& out, const std::vector<WayPosition>& places) {
  write_count(out, places.size());
  for (const WayPosition& place : places) write_way_position(out, place);
}

void read_places(io::IStream& in, std::vector<WayPosition>& places) {
  places.clear();
  std::uint32_t count = 0;
  if (!read_count(in, count)) return;
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    WayPosition place;
    read_way_position(in, place);
    if (in.good()) places.push_back(place);
  }
}

}  // namespace

// Effects start as one null slot per kind, which lets the slots be indexed directly. Infinite
// times mean that no explosion is due and the sweep has no end time yet.
BonusManager::BonusManager(Game* game)
    : game_(game),
      effects_(BonusBase::slot_count),
      next_sweep_time_(settings::infinity),
      sweep_done_time_(settings::infinity) {
  words_.push_back(boost::make_shared<BonusWordLife>(game, to_narrow(skin_values().text(bonus_word_path))));
}

BonusManager::~BonusManager() = default;

void BonusManager::update(float dt) {
  step_sweep();
  for (std::size_t slot = 0; slot < effects_.size(); ++slot) {
    // The copy keeps the effect alive through its own step.
    const boost::shared_ptr<BonusBase> effect = effects_[slot];
    // A true answer from the effect's update ends it. The slot is compared again because the step
    // itself may have emptied or refilled it, and a newcomer must not be cleared.
    if (effect && effect->update(dt) && effects_[slot] == effect) effects_[slot].reset();
  }
  step_falling(dt);
  // Counted after the falling step, so that removals made by a caught bonus are seen. The chain
  // count falls back to 1 once no reaction is waiting, and the spawn index starts again from 0 for
  // the next step.
  const std::int32_t pending = pending_reactions();
  spawn_index_ = 0;
  if (pending == 0) chain_count_ = 1;
}

void BonusManager::release(const boost::shared_ptr<BonusFall>& bonus) { game_->remove_object(bonus); }

void BonusManager::step_falling(float dt) {
  // With a field 640 wide the right edge is 639: a bonus at x = 639 bounces on side 1, one at x =
  // 0 on side 0.
  const float right_edge = game_->rules().desktop_lx - 1.0f;
  // A caught bonus may release others (a colour bomb's removals); they join
  // the end of the list and take their first step in this walk.
  for (auto it = falling_.begin(); it != falling_.end();) {
    // The copy keeps the bonus alive after its list entry is erased; its type is still read after
    // that.
    const boost::shared_ptr<BonusFall> bonus = *it;
    const math::Point2<float> at = bonus->position();
    if (at.x <= 0.0f) {
      bonus->bounce(0);
    } else if (at.x >= right_edge) {
      bonus->bounce(1);
    }
    // With a field 480 high and a margin of 20, a bonus is lost once y passes 500. The harmful
    // kind is left out of the lost-bonus statistics, since missing it is no loss.
    if (game_->rules().desktop_ly < at.y - bonus->fall_margin()) {
      release(bonus);
      it = falling_.erase(it);
      if (bonus->type() != sequence_acceleration) {
        game_->post_action(
            make_game_action<GameActionMedalsStats>(GameAction::MedalsStats, GameActionMedalsStats::BonusLost));
      }
    } else if (game_->platform()->contains(at)) {
      // Applied while still in the list, so whatever it adds lands behind the current entry. List
      // iterators survive appending, and erase then gives the next entry, which may be one just
      // added.
      bonus->apply();
      release(bonus);
      it = falling_.erase(it);
    } else {
      bonus->update(dt);
      ++it;
    }
  }
}

std::int32_t BonusManager::pending_reactions() const {
  std::int32_t count = 0;
  for (const boost::shared_ptr<Sequence>& chain : game_->chains()) {
    if (game_->is_chain_removed(*chain) || chain->empty() || !game_->is_game_way(&chain->way())) continue;
    // This test must come before the lookup below, whose result is used without a null check.
    if (!same_color_connection_holds(*game_, *chain)) continue;
    Sequence* behind = game_->previous_chain_on_way(*chain);
    Sequence::iterator first;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t unused = 0;
    chain->run_around(*chain->rear_piece(), first, a, unused);
    behind->run_around(*behind->front_piece(), first, unused, b);
    // The 2 added stands for the two facing pieces, and a and b are the further pieces in their
    // runs. With a = 1 and b = 0 the sum is 3 and the chain counts; with both 0 it is 2 and does
    // not.
    if (a + b + 2 > 2) ++count;
  }
  return count;
}

void BonusManager::restart() {
  chain_count_ = 1;
  combo_count_ = 0;
  shot_scored_ = false;
  end_effects();
  sweep_at_.clear();
  sweep_from_.clear();
  finished_ways_.clear();
  next_sweep_time_ = settings::infinity;
  sweep_done_time_ = settings::infinity;
  // The list is emptied before the releases, so the manager holds none of these bonuses while the
  // scene lets them go.
  Falling leaving;
  leaving.swap(falling_);
  for (const boost::shared_ptr<BonusFall>& bonus : leaving) release(bonus);
}

// Assigns null slots instead of clearing the vector, since occupied and the end functions index it
// without a bounds check.
void BonusManager::end_effects() { effects_.assign(BonusBase::slot_count, {}); }

// Builds a map from running share to kind. The pairs (1, 2), (2, 0), (3, 6) total 8 and give the
// keys 0.25 for kind 1 and 1.0 for kind 3.
void BonusManager::set_probabilities(const std::vector<std::pair<std::int32_t, float>>& pairs) {
  probabilities_.clear();
  float total = 0.0f;
  for (const auto& [kind, probability] : pairs) {
    if (kind != sequence_acceleration) total += probability;
  }
  float running = 0.0f;
  for (const auto& [kind, probability] : pairs) {
    // A zero share would leave the running sum unchanged and so overwrite the kind stored under
    // the same key.
    if (kind == sequence_acceleration || probability <= 0.0f) continue;
    running += probability;
    probabilities_[running / total] = kind;
  }
}

std::int32_t BonusManager::choose_bonus_type() const {
  if (probabilities_.empty()) return empty_type;
  // Picks the first key above the draw: with keys 0.25 and 1.0, a draw of 0.1 takes the first kind
  // and 0.25 the second. A draw of 1 finds no key above it and falls back to the last kind.
  const auto it = probabilities_.upper_bound(draw_unit());
  return it != probabilities_.end() ? it->second : probabilities_.rbegin()->second;
}

std::int32_t BonusManager::choose_bonus_type_except(std::int32_t excluded) const {
  // Each entry owns the share between the key before it and its own key.
  float remaining = 0.0f;
  float previous = 0.0f;
  for (const auto& [key, kind] : probabilities_) {
    if (kind != excluded) remaining += key - previous;
    previous = key;
  }
  if (!(remaining > 0.0f)) return empty_type;
  // Scales the draw to the shares left. With keys 0.25, 0.75 and 1.0 and the middle kind excluded,
  // 0.5 remains; a draw of 0.6 gives x = 0.3, which passes the first share of 0.25 and lands in
  // the last.
  const float x = draw_unit() * remaining;
  std::int32_t chosen = empty_type;
  float reached = 0.0f;
  previous = 0.0f;
  for (const auto& [key, kind] : probabilities_) {
    const float share = key - previous;
    previous = key;
    if (kind == excluded) continue;
    // Set before the test, so a draw of 1, where reached does not exceed x, still ends on the last
    // allowed kind.
    chosen = kind;
    reached += share;
    if (reached > x) break;
  }
  return chosen;
}

void BonusManager::spawn_bonus(math::Point2<float> position) {
  std::int32_t type = choose_bonus_type();
  // A letter bonus needs a dark letter to carry; without one (no word, an
  // empty word) another kind is drawn.
  if (type == letter && !any_inactive_letter(*this)) type = choose_bonus_type_except(letter);
  // An empty_type draw yields a null bonus here, so nothing is released.
  if (const boost::shared_ptr<BonusFall> bonus = make_falling_bonus(*this, type, position)) add_falling(bonus);
}

void BonusManager::spawn_jewel(math::Point2<float> position) {
  add_falling(boost::make_shared<BonusJewel>(*this, position, draw_jewel()));
}

void BonusManager::spawn_coin(math::Point2<float> position) {
  add_falling(boost::make_shared<BonusCoin>(*this, position));
}

void BonusManager::add_falling(const boost::shared_ptr<BonusFall>& bonus) {
  falling_.push_back(bonus);
  game_->add_object(bonus);
}

// The chain count rises with each indirect removal, but the combo rises once per shot:
// shot_scored_ blocks further direct hits until count_shot clears it.
bool BonusManager::count_removal(bool direct_hit, bool indirect_scored) {
  if (indirect_scored) ++chain_count_;
  if (direct_hit && !shot_scored_) {
    ++combo_count_;
    shot_scored_ = true;
    return true;
  }
  return false;
}

// Judges the previous shot when the next one is fired. If shot A scores, firing B clears the flag
// and keeps the combo; if B then misses, the combo drops to 0 when C is fired.
void BonusManager::count_shot() {
  if (shot_scored_) {
    shot_scored_ = false;
  } else {
    combo_count_ = 0;
  }
}

void BonusManager::add_effect(const boost::shared_ptr<BonusBase>& effect) {
  // The kind is the slot index, and at() throws for a kind outside the slots. When the slot is
  // taken, the running effect is extended and the one passed in is not stored.
  boost::shared_ptr<BonusBase>& slot = effects_.at(static_cast<std::size_t>(effect->kind()));
  if (slot) {
    slot->extend();
  } else {
    slot = effect;
  }
}

void BonusManager::end_go_back_and_stop() {
  effects_[BonusBase::go_back].reset();
  effects_[BonusBase::stop].reset();
}

void BonusManager::end_intensifier() { effects_[BonusBase::intensifier].reset(); }

void BonusManager::activate_letter(wchar_t letter) {
  for (const boost::shared_ptr<BonusWord>& word : words_) {
    // Lighting the last dark letter completes the word inside this call: it gives its reward and
    // turns its letters dark again.
    if (word->activate_letter(letter)) return;
  }
}

std::vector<wchar_t> BonusManager::active_letters() const {
  std::vector<wchar_t> letters;
  for (const boost::shared_ptr<BonusWord>& word : words_) {
    for (const BonusWord::Letter& entry : word->letters()) {
      if (entry.active) letters.push_back(entry.letter);
    }
  }
  return letters;
}

void BonusManager::step_sweep() {
  const std::vector<boost::shared_ptr<Way>>& ways = game_->ways();
  // Before the sweep starts, each step refreshes the way's front position, or its start point when
  // it has no chain. Once sweep_at_ is filled these positions stay frozen as the sweep's targets.
  if (sweep_at_.empty()) {
    if (sweep_from_.empty()) sweep_from_.resize(ways.size(), WayPosition{-1, 0.0f, 0.0f});
    for (std::size_t i = std::min(ways.size(), sweep_from_.size()); i-- > 0;) {
      const Sequence* front = game_->last_chain_on_way(ways[i].get());
      sweep_from_[i] = front != nullptr ? front->front_piece()->way_position() : ways[i]->data().start_point;
    }
    return;
  }
  const float now = game_->time();
  if (now >= next_sweep_time_) {
    next_sweep_time_ = now + settings::level_complete_effect_explosions_interval_time.value();
    for (std::size_t i = std::min({ways.size(), sweep_at_.size(), sweep_from_.size()}); i-- > 0;) {
      const Way& way = *ways[i];
      if (finished_ways_.count(ways[i]) != 0) continue;
      // If the effect point lies 150 ahead of the target and the interval path is 60, explosions
      // come at 150, 90 and 30; the fourth tick finds the place behind the target and finishes the
      // way.
      if (way.is_ahead(sweep_at_[i], sweep_from_[i])) {
        game_->post_action(make_game_action<GameActionLevelCompleteEffect>(
            GameAction::LevelCompleteEffect, way.layer_at(sweep_at_[i].segment), sweep_at_[i].position(), false, 0));
        float back = -settings::level_complete_effect_explosions_interval_path.value();
        std::int32_t link = -1;
        way.move(sweep_at_[i], back, link);
      } else {
        finished_ways_.insert(ways[i]);
        const float path =
            way.distance_to_end(sweep_from_[i]) * settings::level_complete_effect_points_for_path.value();
        // A way without an end point leaves no path to score.
        const std::int32_t points = std::isfinite(path) ? (static_cast<std::int32_t>(path) + 1) / 50 * 50 : 0;
        game_->post_action(make_game_action<GameActionLevelCompleteEffect>(GameAction::LevelCompleteEffect,
                                                                           way.layer_at(sweep_from_[i].segment),
                                                                           sweep_from_[i].position(), true, points));
        game_->add_score(points);
      }
    }
  }
  // The infinity test sets the end time once; without it each later step would push the end
  // further away.
  if (finished_ways_.size() == ways.size() && sweep_done_time_ == settings::infinity) {
    sweep_done_time_ = now + settings::level_complete_effect_time_after_last_explosion.value();
  }
}

void BonusManager::start_sweep() {
  if (!sweep_at_.empty()) return;
  const std::vector<boost::shared_ptr<Way>>& ways = game_->ways();
  // Covers a start before any step has recorded the fronts.
  if (sweep_from_.empty()) {
    for (const boost::shared_ptr<Way>& way : ways) sweep_from_.push_back(way->data().start_point);
  }
  for (const boost::shared_ptr<Way>& way : ways) sweep_at_.push_back(way->data().effect_point);
  const float speed = settings::level_complete_effect_explosions_interval_path.value() /
                      settings::level_complete_effect_explosions_interval_time.value();
  // The ways are swept side by side, so the longest one sets the duration. An interval of 50 path
  // units per 0.1 seconds is a speed of 500, and a distance of 1000 then takes 2 seconds.
  float duration = 0.0f;
  for (std::size_t i = std::min(ways.size(), sweep_from_.size()); i-- > 0;) {
    duration = std::max(duration, ways[i]->distance_between(sweep_from_[i], sweep_at_[i]) / speed);
  }
  // Due at once, so the first explosions come with the next step.
  next_sweep_time_ = game_->time();
  game_->post_action(
      make_game_action<GameActionLevelCompleteEffectStart>(GameAction::LevelCompleteEffectStart, duration));
}

// Stays false while the end time is infinite, that is, until the ways have finished.
bool BonusManager::sweep_done() const { return sweep_done_time_ <= game_->time(); }

void BonusManager::save(io::OStream& out) const {
  io::write_byte(out, bonus_manager_version);
  write_refs(out, effects_);
  write_refs(out, falling_);
  write_refs(out, words_);
  out.write_int32(chain_count_);
  out.write_int32(combo_count_);
  io::write_byte(out, shot_scored_);
  io::write_byte(out, bonus_manager_version);
  write_count(out, probabilities_.size());
  for (const auto& [key, kind] : probabilities_) {
    out.write_int32(key);
    out.write_int32(kind);
  }
  write_places(out, sweep_from_);
  write_places(out, sweep_at_);
  out.write_int32(next_sweep_time_);
  out.write_int32(sweep_done_time_);
  write_count(out, finished_ways_.size());
  // Load reads these back as shared references, so the weak and shared forms must stay readable as
  // one format.
  for (const boost::weak_ptr<Way>& way : finished_ways_) io::write_weak(out, way);
  out.write_int32(spawn_index_);
}

void BonusManager::load(io::IStream& in, Game* game) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  // Must run before game_ is replaced, so that the old bonuses leave the scene they were added to.
  if (game_ != nullptr) {
    for (const boost::shared_ptr<BonusFall>& bonus : falling_) release(bonus);
  }
  game_ = game;
  effects_.clear();
  // Nulls are kept here, unlike in the lists below, because dropping one would shift later effects
  // into the wrong slots.
  read_refs<BonusBase>(in, [this](boost::shared_ptr<BonusBase> effect) { effects_.push_back(std::move(effect)); });
  // Whatever the stream held, there is one slot per effect kind.
  effects_.resize(BonusBase::slot_count);
  falling_.clear();
  read_refs<BonusFall>(in, [this](boost::shared_ptr<BonusFall> bonus) {
    if (bonus) falling_.push_back(std::move(bonus));
  });
  words_.clear();
  read_refs<BonusWord>(in, [this](boost::shared_ptr<BonusWord> word) {
    if (word) words_.push_back(std::move(word));
  });
  in.read_int32(chain_count_);
  in.read_int32(combo_count_);
  io::read_byte(in, shot_scored_);
  io::read_byte(in, version);
  probabilities_.clear();
  std::uint32_t count = 0;
  if (read_count(in, count)) {
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      float key = 0.0f;
      std::int32_t kind = empty_type;
      in.read_int32(key);
      in.read_int32(kind);
      if (in.good()) probabilities_[key] = kind;
    }
  }
  read_places(in, sweep_from_);
  read_places(in, sweep_at_);
  in.read_int32(next_sweep_time_);
  in.read_int32(sweep_done_time_);
  finished_ways_.clear();
  read_refs<Way>(in, [this](boost::shared_ptr<Way> way) {
    if (way) finished_ways_.insert(way);
  });
  in.read_int32(spawn_index_);
  // Binding waits until the whole record is read. It also runs after a failed read, on whatever
  // was taken in, and the failure stays in the stream's state for the caller.
  for (const boost::shared_ptr<BonusBase>& effect : effects_) {
    if (effect) effect->set_game(game);
  }
  for (const boost::shared_ptr<BonusFall>& bonus : falling_) {
    bonus->set_game(game);
    game->add_object(bonus);
  }
  for (const boost::shared_ptr<BonusWord>& word : words_) word->set_game(game);
}

}  // namespace nurax::ob::logic
