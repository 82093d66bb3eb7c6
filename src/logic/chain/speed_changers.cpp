/*
 * Picks a chain's maximum speed and acceleration from the stage state, the running bonuses, the
 * colours at the gap and the head and tail regions the chain carries. SpeedChangers::apply asks
 * the rules in the order in which build adds them. They set the limits in y and z of the speed
 * triple, while friction and acceleration in advance_speed work on x. The rules keep nothing
 * between steps, so RollOut and SmallSeqs recognise a chain they are already handling by the
 * limits it still has.
 */
#include "logic/chain/speed_changers.h"

#include <algorithm>
#include <cmath>

#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t speed_changers_version = 0;

const core::WaySettings& settings_of(const Game& game, const Sequence& chain) {
  return game.way_settings(&chain.way());
}

// Zero limits are not a dead stop: advance_speed then applies friction alone, so with a friction
// of 2 per step a speed of 5 goes to 3, 1 and 0.
void set_limits(Sequence& chain, float max_speed, float acceleration) {
  chain.speed().y = max_speed;
  chain.speed().z = acceleration;
}

}  // namespace

bool same_color_connection_holds(const Game& game, const Sequence& chain) {
  if (chain.tail_region()) return false;
  return same_colour_at_gap(game.previous_chain_on_way(chain), &chain);
}

namespace speed_changer {

// A life being lost or the stage complete: every chain rolls in or back.
class RollIn final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence&) const override {
    return game().stage_state() == Game::stage_losing_life || game().stage_state() == Game::stage_complete;
  }
  // A complete stage drives the chain with the head region by the negated acceleration, the
  // maximum keeping its sign; a lost life drives the chain with the tail region. The other chains
  // coast to a halt.
  void apply(Sequence& chain) override {
    const SpeedTriple& roll_in = settings_of(game(), chain).speed_roll_in;
    if (game().stage_state() == Game::stage_complete) {
      if (chain.head_region()) {
        set_limits(chain, roll_in.y, -roll_in.z);
      } else {
        set_limits(chain, 0.0f, 0.0f);
      }
    } else if (chain.tail_region()) {
      chain.speed().take_limits(roll_in);
    } else {
      set_limits(chain, 0.0f, 0.0f);
    }
  }
};

// A new chain rolling onto its way, then braking down to cruising speed.
class RollOut final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  // Two phases are told apart by the limits: rolling out, then braking while the speed is above
  // the forward maximum. With a forward maximum of 20, a braking chain at 35 stays here and one at
  // 20 falls to the later rules. Nothing here sets the roll-out limits, so a chain has to arrive
  // with them.
  bool accepts(const Sequence& chain) const override {
    const core::WaySettings& way = settings_of(game(), chain);
    if (SpeedTriple::same_limits(chain.speed(), way.speed_roll_out)) return true;
    return chain.speed().z == way.roll_out_braking && way.speed_forward.y < chain.speed().x;
  }
  void apply(Sequence& chain) override {
    const core::WaySettings& way = settings_of(game(), chain);
    if (!SpeedTriple::same_limits(chain.speed(), way.speed_roll_out)) return;
    if (chain.way().distance_past_start(chain.front_piece()->way_position()) > way.path_roll_out) {
      chain.speed().z = way.roll_out_braking;
    }
  }
};

// A broken chain pulled back towards the chain behind, harder with every
// further connection of a series.
class SameColorConnection final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence& chain) const override { return same_color_connection_holds(game(), chain); }
  void apply(Sequence& chain) override {
    // A count of 0 becomes 1, or further would be -1. A count of 3 adds two increments to both
    // limits.
    if (chain.combo_count() == 0) chain.set_combo_count(1);
    const float further = static_cast<float>(chain.combo_count() - 1);
    const SpeedTriple& go_back = settings_of(game(), chain).speed_go_back;
    set_limits(chain, go_back.y + further * settings::sequence_speed_max_go_back_increment.value(),
               go_back.z + further * settings::sequence_accel_go_back_increment.value());
  }
};

// Only a chain with the head region is driven back; the others coast.
class BonusGoBack final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence&) const override { return game().bonus_manager().go_back_active(); }
  void apply(Sequence& chain) override {
    if (chain.head_region()) {
      chain.speed().take_limits(settings_of(game(), chain).speed_bonus_go_back);
    } else {
      set_limits(chain, 0.0f, 0.0f);
    }
  }
};

class BonusStop final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence&) const override { return game().bonus_manager().stop_active(); }
  void apply(Sequence& chain) override { set_limits(chain, 0.0f, 0.0f); }
};

// A small remnant at the front of its way gives its creature up and rolls
// back to the chain behind.
class SmallSeqs final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence& chain) const override {
    if (chain.tail_region() && chain.size() <= settings::sequence_size_small_seq.value() &&
        game().last_chain_on_way(&chain.way()) == &chain) {
      return true;
    }
    // Keeps a chain in this rule after apply has taken its tail region, when the test above can no
    // longer hold.
    return SpeedTriple::same_limits(chain.speed(), settings_of(game(), chain).speed_backward);
  }
  void apply(Sequence& chain) override {
    Sequence* behind = chain.tail_region() ? game().previous_chain_on_way(chain) : nullptr;
    if (behind != nullptr && behind->head_region()) {
      // The locals keep both regions alive past remove_object, because their positions are still
      // read for the action. If no chain behind has a head region, the tail region stays and only
      // the limits change.
      const boost::shared_ptr<OstrelRegion> tail = chain.take_tail_region();
      const boost::shared_ptr<OstrelRegion> head = behind->take_head_region();
      game().remove_object(tail);
      game().remove_object(head);
      game().post_action(make_game_action<GameActionHeadAndTailDestroing>(GameAction::HeadAndTailDestroing,
                                                                          head->position(), tail->position()));
      game().reset_destroy_series();
    }
    chain.speed().take_limits(settings_of(game(), chain).speed_backward);
  }
};

// Comes before UsualMovement, so the slowing near the end of the way does not apply while this
// bonus runs.
class BonusSlowing final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence& chain) const override {
    return chain.tail_region() && game().bonus_manager().slowing_active();
  }
  void apply(Sequence& chain) override { chain.speed().take_limits(settings_of(game(), chain).speed_bonus_slowing); }
};

// Forward at the way's speed, slowing down near the end of the way.
class UsualMovement final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence& chain) const override { return static_cast<bool>(chain.tail_region()); }
  void apply(Sequence& chain) override {
    const SpeedTriple& forward = settings_of(game(), chain).speed_forward;
    float max_speed = forward.y;
    const float to_end = chain.way().distance_to_end(chain.front_piece()->way_position());
    if (to_end < settings::sequence_slowing_at_end_path_to_finish.value()) {
      // The cap falls with the square root of the distance left: with a factor of 2 and a minimum
      // of 10 it is 30 at distance 100, 20 at 25 and 10 at the end. max() keeps a negative
      // distance out of the root.
      const float cap = settings::sequence_slowing_at_end_k.value() * std::sqrt(std::max(to_end, 0.0f)) +
                        settings::sequence_slowing_at_end_speed_min.value();
      if (max_speed > cap) max_speed = cap;
    }
    set_limits(chain, max_speed, forward.z);
  }
};

// Accepts every chain and so must stay last; it catches those without a tail region that no
// earlier rule moves.
class Idle final : public SpeedChanger {
 public:
  using SpeedChanger::SpeedChanger;
  bool accepts(const Sequence&) const override { return true; }
  void apply(Sequence& chain) override { set_limits(chain, 0.0f, 0.0f); }
};

}  // namespace speed_changer

SpeedChangers::SpeedChangers(Game& game) { build(game); }

// The order of these calls is the priority. UsualMovement takes every chain with a tail region, so
// SmallSeqs and BonusSlowing have to come before it.
void SpeedChangers::build(Game& game) {
  game_ = &game;
  changers_.clear();
  changers_.reserve(10);
  changers_.push_back(std::make_shared<speed_changer::RollIn>(game));
  changers_.push_back(std::make_shared<speed_changer::RollOut>(game));
  changers_.push_back(std::make_shared<speed_changer::SameColorConnection>(game));
  changers_.push_back(std::make_shared<speed_changer::BonusGoBack>(game));
  changers_.push_back(std::make_shared<speed_changer::BonusStop>(game));
  changers_.push_back(std::make_shared<speed_changer::SmallSeqs>(game));
  changers_.push_back(std::make_shared<speed_changer::BonusSlowing>(game));
  changers_.push_back(std::make_shared<speed_changer::UsualMovement>(game));
  changers_.push_back(std::make_shared<speed_changer::Idle>(game));
}

void SpeedChangers::apply(Sequence& chain) const {
  if (!game_->is_game_way(&chain.way())) return;
  for (const std::shared_ptr<SpeedChanger>& changer : changers_) {
    if (changer->accepts(chain)) {
      changer->apply(chain);
      return;
    }
  }
}

void SpeedChangers::save(io::OStream& out) const { io::write_byte(out, speed_changers_version); }

// Reads past the version byte and builds the rules afresh, because each one holds a pointer to its
// Game.
void SpeedChangers::load(io::IStream& in, Game& game) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  build(game);
}

}  // namespace nurax::ob::logic
