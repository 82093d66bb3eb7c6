/*
 * Defines what each kind of falling bonus is called, what it saves and what its catch does.
 * make_falling_bonus turns a type number into an object, drawing any colour, jewel or letter at
 * that moment. On a catch, apply runs BonusFall::apply for the reports and then acts: it loads the
 * launcher, starts a lasting effect through the bonus manager, or changes score, progress, field
 * or chains at once. Kinds with a drawn value store it after the BonusFall body.
 */
#include "logic/bonus/bonus_fall_kinds.h"

#include <string>

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"
#include "foundation/text.h"
#include "logic/ball/ball.h"
#include "logic/ball/colour_pickers.h"
#include "logic/ball/find_rokul.h"
#include "logic/bonus/bonus_effects.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/bonus/bonus_word.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"
#include "logic/skin_values.h"
#include "platform/random.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(BonusWildBall);
NURAX_REGISTER_FACTORY(BonusSlowing);
NURAX_REGISTER_FACTORY(BonusGoBack);
NURAX_REGISTER_FACTORY(BonusStop);
NURAX_REGISTER_FACTORY(BonusBomb);
NURAX_REGISTER_FACTORY(BonusLightning);
NURAX_REGISTER_FACTORY(BonusColorBomb);
NURAX_REGISTER_FACTORY(BonusPullIn);
NURAX_REGISTER_FACTORY(BonusIntensifier);
NURAX_REGISTER_FACTORY(BonusProgress);
NURAX_REGISTER_FACTORY(BonusJewel);
NURAX_REGISTER_FACTORY(BonusCoin);
NURAX_REGISTER_FACTORY(BonusLetter);
NURAX_REGISTER_FACTORY(BonusAimingHit);
NURAX_REGISTER_FACTORY(BonusSequenceAcceleration);

namespace {

constexpr std::uint8_t bonus_fall_kinds_version = 0;
// Version 0 carried a byte of the word's UTF-8 text; 1 carries a character.
constexpr std::uint8_t bonus_letter_version = 1;
constexpr std::int32_t held_layer = 3000;

// The text the view shows for a named kind: the skin's bonus names.
std::string skin_name(const char* suffix) {
  // The text is copied into the bonus's name at construction and saved with it, so a later skin
  // change does not rename a bonus already falling.
  return to_narrow(skin_values().text(std::string(settings::bonus_skin_prefix) + suffix));
}

// kind is a slot kind from BonusBase, not the falling bonus's own type number. BonusSpeed reads
// the Game's clock as it is built, so the duration counts from the catch.
void add_speed_effect(Game& game, std::int32_t kind, float duration) {
  game.bonus_manager().add_effect(boost::make_shared<BonusSpeed>(&game, kind, duration));
}

void load_special_ball(Game& game, std::int32_t kind) { game.platform()->set_special_ball(kind); }

}  // namespace

BonusWildBall::BonusWildBall(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, wild_ball, skin_name("/wild_ball")) {}

void BonusWildBall::apply() {
  BonusFall::apply();
  Game& game = owner();
  const auto piece =
      boost::make_shared<Ball>(math::Point2<float>{0.0f, 0.0f}, held_layer, nullptr, ball_kind_plain, color_wild);
  // One shared piece goes to both owners: first to the Game as an object, then to the launcher as
  // its ball.
  game.add_object(piece);
  game.platform()->set_ball(piece);
}

BonusSlowing::BonusSlowing(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, slowing, skin_name("/slowing")) {}

void BonusSlowing::apply() {
  BonusFall::apply();
  add_speed_effect(owner(), BonusBase::slowing, settings::bonus_speed_time_slowing.value());
}

BonusGoBack::BonusGoBack(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, go_back, skin_name("/go_back")) {}

void BonusGoBack::apply() {
  BonusFall::apply();
  add_speed_effect(owner(), BonusBase::go_back, settings::bonus_speed_time_go_back.value());
}

BonusStop::BonusStop(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, stop, skin_name("/stop")) {}

void BonusStop::apply() {
  BonusFall::apply();
  add_speed_effect(owner(), BonusBase::stop, settings::bonus_speed_time_stop.value());
}

BonusBomb::BonusBomb(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, bomb, skin_name("/bomb")) {}

void BonusBomb::apply() {
  BonusFall::apply();
  load_special_ball(owner(), ball_kind_bomb);
}

BonusLightning::BonusLightning(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, lightning, skin_name("/lightning")) {}

void BonusLightning::apply() {
  BonusFall::apply();
  load_special_ball(owner(), ball_kind_lightning);
}

BonusColorBomb::BonusColorBomb(BonusManager& manager, math::Point2<float> position, std::int32_t colour)
    : BonusFall(manager, position, color_bomb, skin_name("/ColorBomb")), colour_(colour) {}

void BonusColorBomb::apply() {
  BonusFall::apply();
  Game& game = owner();
  // colour_ was drawn when the bonus was released, so the field may hold no such piece by the time
  // of the catch; the search then finds nothing and nothing is removed.
  FindRokulWithColorInRect_WithOutEntryWay query(game, field_with_margin(game), colour_);
  query.run();
  query.remove_found();
}

void BonusColorBomb::save(io::OStream& out) const {
  io::write_byte(out, bonus_fall_kinds_version);
  BonusFall::save(out);
  out.write_int32(colour_);
}

void BonusColorBomb::load(io::IStream& in) {
  std::uint8_t version = 0;
  // The version is not examined, but its byte must be consumed, or the fields after it would be
  // read one byte off.
  io::read_byte(in, version);
  BonusFall::load(in);
  in.read_int32(colour_);
}

BonusPullIn::BonusPullIn(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, pull_in, skin_name("/PullIn")) {}

void BonusPullIn::apply() {
  BonusFall::apply();
  Game& game = owner();
  // The applier takes an absolute end time, unlike BonusSpeed, which takes a duration and adds the
  // clock itself.
  game.bonus_manager().add_effect(
      boost::make_shared<BonusPullInApplier>(&game, game.time() + settings::bonuses_time_pull_in.value()));
}

BonusIntensifier::BonusIntensifier(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, intensifier, skin_name("/Intensifier")) {}

void BonusIntensifier::apply() {
  BonusFall::apply();
  Game& game = owner();
  const auto applier = boost::make_shared<BonusIntensifierApplier>(&game, 1);
  // Tries at once and takes a slot only when there was nothing to strengthen. Adding it after a
  // success too would strengthen everything a second time on its next update.
  if (!applier->intensify()) game.bonus_manager().add_effect(applier);
}

BonusProgress::BonusProgress(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, progress, skin_name("/Progress")) {}

void BonusProgress::apply() {
  BonusFall::apply();
  owner().add_mission_progress(settings::bonuses_progress_increment.value());
}

// Jewel 0 is worth the base points and each later one an increment more: with a base of 100 and an
// increment of 50, jewel 2 gives 2 * 50 + 100 = 200.
std::int32_t BonusJewel::points_for(std::int32_t jewel) {
  return jewel * settings::bonuses_increment_points_for_jewel.value() + settings::bonuses_points_for_jewel.value();
}

// The name shows the points as they stand at release, while apply works them out again from jewel_
// at the catch; the two agree as long as the settings stay the same. BonusType:: is needed because
// the parameter hides the plain name.
BonusJewel::BonusJewel(BonusManager& manager, math::Point2<float> position, std::int32_t jewel)
    : BonusFall(manager, position, BonusType::jewel, std::to_string(points_for(jewel))), jewel_(jewel) {}

void BonusJewel::apply() {
  BonusFall::apply();
  owner().add_score(points_for(jewel_));
}

void BonusJewel::save(io::OStream& out) const {
  io::write_byte(out, bonus_fall_kinds_version);
  BonusFall::save(out);
  out.write_int32(jewel_);
}

void BonusJewel::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BonusFall::load(in);
  in.read_int32(jewel_);
}

// The points shown in the name are fixed here; apply reads the setting again when it scores.
BonusCoin::BonusCoin(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, coin, std::to_string(settings::bonuses_points_for_coin.value())) {}

void BonusCoin::apply() {
  BonusFall::apply();
  Game& game = owner();
  game.add_score(settings::bonuses_points_for_coin.value());
  game.add_coin();
}

BonusLetter::BonusLetter(BonusManager& manager, math::Point2<float> position, wchar_t letter)
    : BonusFall(manager, position, BonusType::letter, std::to_string(settings::bonuses_points_for_letter.value())),
      letter_(letter) {}

void BonusLetter::apply() {
  BonusFall::apply();
  Game& game = owner();
  game.bonus_manager().activate_letter(letter_);
  game.add_score(settings::bonuses_points_for_letter.value());
}

void BonusLetter::save(io::OStream& out) const {
  io::write_byte(out, bonus_letter_version);
  BonusFall::save(out);
  // Written as 32 bits because the width of wchar_t differs between platforms, so the stored size
  // does not depend on the one that saved it.
  out.write_int32(static_cast<std::uint32_t>(letter_));
}

void BonusLetter::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  BonusFall::load(in);
  std::uint32_t letter = 0;
  if (version == 0) {
    // A byte of the word's UTF-8 text: an ASCII letter as it was; a byte
    // of a longer character becomes the character of its value, which the
    // word does not hold.
    std::uint8_t byte = 0;
    io::read_byte(in, byte);
    letter = byte;
  } else {
    // Every version other than 0 is read as the 32-bit form.
    in.read_int32(letter);
  }
  // A rejected value fails the stream and leaves letter_ as it was. The test has to precede the
  // cast, since a 16-bit wchar_t would cut the value: 0x10041 would turn into 0x41, the letter A.
  if (!is_word_letter(letter)) {
    in.setstate(io::fail_bit);
    return;
  }
  letter_ = static_cast<wchar_t>(letter);
}

BonusAimingHit::BonusAimingHit(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, aiming_hit, skin_name("/aiming_hit")) {}

void BonusAimingHit::apply() {
  BonusFall::apply();
  load_special_ball(owner(), ball_kind_aiming_hit);
}

BonusSequenceAcceleration::BonusSequenceAcceleration(BonusManager& manager, math::Point2<float> position)
    : BonusFall(manager, position, sequence_acceleration, skin_name("/SequenceAcceleration")) {}

void BonusSequenceAcceleration::apply() {
  BonusFall::apply();
  Game& game = owner();
  BonusManager& bonuses = game.bonus_manager();
  // Cleared first, so the flag tells whether this catch pushed some chain. It stays false outside
  // the playing stage or when every chain is skipped below.
  applied_ = false;
  if (game.stage_state() == Game::stage_playing) {
    float push = settings::bonuses_sequence_acceleration_speed.value();
    // Doubled once, before the loop, so all chains get the same push: a setting of 30 gives each
    // 60.
    if (bonuses.intensifier_active()) push *= 2.0f;
    for (const boost::shared_ptr<Sequence>& chain : game.chains()) {
      // Skips chains already removed, empty ones and those on ways that are not the Game's own.
      if (game.is_chain_removed(*chain) || chain->empty() || !game.is_game_way(&chain->way())) continue;
      // Added to the current speed instead of replacing it, so a second catch adds its push to
      // whatever speed remains.
      chain->speed().x += push;
      applied_ = true;
    }
  }
  // The intensifier is used up only when a chain was pushed; a catch without effect leaves it for
  // later.
  if (applied_) bonuses.end_intensifier();
}

// Returns null for an unknown type, and for a letter bonus when no letter can be drawn, so the
// caller must test the result before using it.
boost::shared_ptr<BonusFall> make_falling_bonus(BonusManager& manager, std::int32_t type,
                                                math::Point2<float> position) {
  switch (type) {
    case wild_ball:
      return boost::make_shared<BonusWildBall>(manager, position);
    case slowing:
      return boost::make_shared<BonusSlowing>(manager, position);
    case go_back:
      return boost::make_shared<BonusGoBack>(manager, position);
    case stop:
      return boost::make_shared<BonusStop>(manager, position);
    case bomb:
      return boost::make_shared<BonusBomb>(manager, position);
    case lightning:
      return boost::make_shared<BonusLightning>(manager, position);
    case color_bomb:
      // The colour is chosen from the field at release and stays with the bonus until its catch.
      return boost::make_shared<BonusColorBomb>(manager, position, random_field_colour(manager.game()));
    case pull_in:
      return boost::make_shared<BonusPullIn>(manager, position);
    case intensifier:
      return boost::make_shared<BonusIntensifier>(manager, position);
    case progress:
      return boost::make_shared<BonusProgress>(manager, position);
    case jewel:
      return boost::make_shared<BonusJewel>(manager, position, draw_jewel());
    case coin:
      return boost::make_shared<BonusCoin>(manager, position);
    case letter: {
      const std::optional<wchar_t> drawn = draw_inactive_letter(manager);
      if (!drawn) return {};
      return boost::make_shared<BonusLetter>(manager, position, *drawn);
    }
    case aiming_hit:
      return boost::make_shared<BonusAimingHit>(manager, position);
    case sequence_acceleration:
      return boost::make_shared<BonusSequenceAcceleration>(manager, position);
    default:
      return {};
  }
}

std::int32_t draw_jewel() {
  const std::int32_t quantity = settings::bonuses_jewels_quantity.value();
  // A quantity below one leaves only the first jewel (and no division by zero).
  return quantity > 0 ? platform::rand() % quantity : 0;
}

}  // namespace nurax::ob::logic
