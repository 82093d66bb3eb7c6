// Removal, scoring and medals.
#include <algorithm>

#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/medals.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

namespace {

// A medal earned by the colour most of the pieces have (more than half).
struct ColourMedal {
  std::int32_t colour;
  std::int32_t kind;
};

constexpr ColourMedal consume_medals[] = {
    {color_red, consume_red}, {color_white, consume_white}, {color_grey, consume_grey}};

// Counts by colour() alone. Callers compare the result with k / 2 in integer division: of 5 pieces
// 3 must match, and of 4 also 3, so two colours can't both pass for one removal.
std::int32_t count_of(const std::vector<boost::shared_ptr<Ball>>& pieces, std::int32_t colour) {
  return static_cast<std::int32_t>(
      std::count_if(pieces.begin(), pieces.end(), [colour](const auto& piece) { return piece->colour() == colour; }));
}

}  // namespace

// Posts whatever grade it is given, so callers first rule out the negative grade that means no
// medal.
void Game::post_medal(std::int32_t kind, std::int32_t grade, std::int32_t value) {
  post_action(make_game_action<GameActionMedal>(GameAction::Medal, MedalId{kind, grade}, value));
}

// The callers here raise the counter before passing it, so the event being handled is already part
// of the value graded and posted.
void Game::grade_counter(std::int32_t kind, std::int32_t counter) {
  const std::int32_t grade = medal_grade_for_count(kind, static_cast<std::uint32_t>(counter), false);
  if (grade >= 0) post_medal(kind, grade, counter);
}

// The list must not be empty, as its middle piece is read at once. Medals for the removal go out
// first, then points are worked out, credit may release a bonus or coin, jewels follow, and the
// actions for points and removed pieces come last.
void Game::consume_pieces(const std::vector<boost::shared_ptr<Ball>>& pieces, const Consumption& how) {
  const auto k = static_cast<std::int32_t>(pieces.size());
  // With 5 pieces this is index 2, and with 4 also index 2. Its position serves for the bonus,
  // coin, jewel and points display alike.
  const Ball& middle = *pieces[pieces.size() / 2];
  MedalsStats& tally = *medal_tally_;

  if (how.creature_destroyed) {
    post_action(
        make_game_action<GameActionMedalsStats>(GameAction::MedalsStats, GameActionMedalsStats::CreatureDestroyed));
    // The series runs on across removals until reset_destroy_series() zeroes it.
    grade_counter(ostrels_destroying_sublevel, ++tally.destroyed_in_series);
  }

  if (how.scored) {
    MedalId medal;
    for (const ColourMedal& colour_medal : consume_medals) {
      if (count_of(pieces, colour_medal.colour) <= k / 2) continue;
      // The size of this one removal is graded here, not a running counter as in grade_counter().
      const std::int32_t grade = medal_grade_for_count(colour_medal.kind, static_cast<std::uint32_t>(k), true);
      if (grade >= 0) medal = {colour_medal.kind, grade};
    }
    if (medal.kind != -1) post_medal(medal.kind, medal.grade, k);
  }

  // Must run before the combo and chain counts are read below, so that whatever it changes in them
  // already shows in this removal's points.
  const bool first_hit =
      bonus_manager_.count_removal(how.direct_hit, how.award_points && how.scored && !how.direct_hit);
  const std::int32_t combo_count = bonus_manager_.combo_count();
  // A direct hit brings its own factor in run_credits, while other removals take the bonus
  // manager's chain count.
  const std::int32_t multiplier = how.direct_hit ? how.run_credits : bonus_manager_.chain_count();
  // The order matters: the combo part is multiplied, the speed part is not. For 4 pieces, a first
  // hit with combo 3, multiplier 2 and knock depth 1: 400 + 200 = 600, times 2 is 1200, times 2 is
  // 2400, and a fast shot then adds 4 increments.
  std::int32_t points = 100 * k;
  if (how.scored) {
    if (first_hit && combo_count > 1) points += 100 * (combo_count - 1);
    if (multiplier > 1) points *= multiplier;
    points *= how.knock_depth + 1;
    if (how.fast) points += k * static_cast<std::int32_t>(settings::bonuses_high_speed_bonus_increment.value());
  }

  if (how.add_progress && mission_) mission_->add_removed(k);
  // Points are worked out even when they are not awarded; just this condition keeps them out of
  // the score.
  if (how.award_points) score_ += points;

  if (how.scored) {
    // Removal credit counts towards the next falling bonus and coin; chains
    // ahead on a way of the Game add to it.
    float credit = static_cast<float>(k);
    // With an increment of 0.5, 2 chains ahead and 4 pieces, the credit is (0.5 * 2 + 1) * 4 = 8
    // instead of 4.
    if (how.way != nullptr && is_game_way(how.way)) {
      credit = static_cast<float>(
          (static_cast<double>(way_settings(how.way).bonus_increment_for_seqs) * how.chains_ahead + 1.0) * k);
    }
    // Nothing is released below the launcher, where it could not be caught.
    const bool above_launcher = middle.position().y < platform_->position().y;
    // advance() stands first in the condition so that the credit counts even when the position is
    // too low for a release.
    if (bonus_timer_.advance(credit) && above_launcher) bonus_manager_.spawn_bonus(middle.position());
    if (coin_timer_.advance(credit) && above_launcher) bonus_manager_.spawn_coin(middle.position());
  }

  std::int32_t jewel_grade = -1;
  // Both causes can hold at once and then give two jewels, yet at most one jewel medal is posted,
  // with the counter as it stands after both.
  for (const bool earned : {how.creature_destroyed, how.between}) {
    if (!earned) continue;
    bonus_manager_.spawn_jewel(middle.position());
    const std::int32_t grade = medal_grade_for_count(jewels, static_cast<std::uint32_t>(++tally.jewels), false);
    if (grade >= 0) jewel_grade = grade;
  }
  if (jewel_grade != -1) post_medal(jewels, jewel_grade, tally.jewels);

  if (how.award_points) {
    const boost::shared_ptr<GameActionPoints> payload = boost::make_shared<GameActionPoints>();
    payload->position = middle.position();
    payload->colour = middle.colour();
    payload->points = points;
    if (how.scored) {
      // These conditions mirror the ones used for the points, so the display names a combo or
      // chain just when it changed the result. Keep the two in step.
      if (first_hit && combo_count > 1) payload->set_combo(combo_count);
      if (multiplier > 1) payload->set_chain(multiplier);
      if (how.knock_depth != 0) payload->set_indirect(how.knock_depth + 1);
      if (how.between) payload->set_sniper_shot();
      if (how.fast) payload->set_high_speed();
    }
    post_action(boost::make_shared<GameAction>(GameAction::Points, payload));
    if (payload->sniper_shot()) {
      struct SniperMedal {
        std::int32_t colour;
        std::int32_t kind;
        // The member pointer lets one loop raise a separate counter for each colour.
        std::int32_t MedalsStats::*counter;
      };
      static constexpr SniperMedal sniper_medals[] = {{color_red, sniper_shot_red, &MedalsStats::sniper_red},
                                                      {color_white, sniper_shot_white, &MedalsStats::sniper_white},
                                                      {color_grey, sniper_shot_grey, &MedalsStats::sniper_grey}};
      MedalId medal;
      std::int32_t value = 0;
      for (const SniperMedal& sniper : sniper_medals) {
        if (count_of(pieces, sniper.colour) <= k / 2) continue;
        // The counter goes up for every sniper shot of this majority colour, whether or not it
        // reaches a grade.
        const std::int32_t counter = ++(tally.*sniper.counter);
        const std::int32_t grade = medal_grade_for_count(sniper.kind, static_cast<std::uint32_t>(counter), false);
        if (grade >= 0) {
          medal = {sniper.kind, grade};
          value = counter;
        }
      }
      if (medal.kind != -1) post_medal(medal.kind, medal.grade, value);
    }
    if (payload->has_indirect()) grade_counter(indirect, ++tally.indirect);
  }

  // Posted for unscored removals too, such as the supply pieces that update_supply() drops.
  post_action(make_game_action<GameActionConsumingRokul>(GameAction::ConsumingRokul, pieces));
}

// Does nothing once either region is gone. The tally picks the medal and fills count, which is
// posted as the medal's value.
void Game::award_knock_medal(const boost::weak_ptr<OstrelRegion>& head, const boost::weak_ptr<OstrelRegion>& tail,
                             std::int32_t colour) {
  if (head.expired() || tail.expired()) return;
  std::int32_t count = 0;
  const MedalId medal = medal_tally_->knock(head, tail, colour, count);
  if (medal.kind != -1) post_medal(medal.kind, medal.grade, count);
}

// After this the next destroyed creature counts as the first of a new series.
void Game::reset_destroy_series() {
  medal_tally_->destroyed_in_series = 0;
  post_action(
      make_game_action<GameActionMedalsStats>(GameAction::MedalsStats, GameActionMedalsStats::CreatureSeriesBroken));
}

// Wraps a lone piece in a list to send the same action as consume_pieces(), but without score,
// credit, jewels or medals.
void Game::post_consumed(const boost::shared_ptr<Ball>& piece) {
  post_action(make_game_action<GameActionConsumingRokul>(GameAction::ConsumingRokul,
                                                         std::vector<boost::shared_ptr<Ball>>{piece}));
}

}  // namespace nurax::ob::logic
