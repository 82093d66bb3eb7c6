/*
 * Moves a launcher along a horizontal track, keeps one piece attached to it and turns that piece
 * into a flying shot or an instant strike. Pieces come from the supply through swap_ball(), which
 * update() also calls when the launcher is empty, or from set_special_ball(). shoot() uses the
 * piece up and starts a timer in game time that blocks the next shot. The held piece is also an
 * object of the Game's scene, so dropping it means removing it there as well as clearing ball_.
 */
#include "logic/launcher/platform.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/find_rokul.h"
#include "logic/field_rect.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Platform);

namespace {

constexpr std::uint8_t platform_version = 0;
constexpr std::int32_t base_layer = 2000;
constexpr std::int32_t held_layer = 3000;

}  // namespace

Platform::Platform() : Obj({0.0f, 0.0f}, base_layer) {}

// Guards taking pieces and the preview. shoot() does not come through here but tests the stage and
// its own timer.
bool Platform::ready() const {
  const Game* owner = game();
  return owner != nullptr && owner->rules().time_block_shoot <= owner->time() &&
         owner->stage_state() == Game::stage_playing;
}

math::Point2<float> Platform::held_position() const {
  return {position().x, position().y + settings::platform_ball_shift.value()};
}

void Platform::hold(boost::shared_ptr<Ball> piece) {
  ball_ = std::move(piece);
  if (ball_) ball_->set_position(held_position());
}

// Without a Game there is no scene to clean up, and only the reference is dropped.
void Platform::release_ball() {
  if (ball_ && game() != nullptr) game()->remove_object(ball_);
  ball_.reset();
}

void Platform::on_detach() { release_ball(); }

// A loaded piece is known only to ball_, so it needs both the Game pointer and a place in the
// scene.
void Platform::relink() {
  if (!ball_ || game() == nullptr) return;
  ball_->set_game(game());
  game()->add_object(ball_);
}

void Platform::set_track(float y, float left, float right) {
  left_ = left;
  right_ = right;
  set_position({(left + right) / 2.0f, y});
}

void Platform::move_to(float x) {
  if (x < left_) x = left_;
  if (x > right_) x = right_;
  set_position({x, position().y});
}

// This hides the non-virtual Obj::set_position(), so the piece follows only when the call is made
// on a Platform, not through an Obj reference.
void Platform::set_position(math::Point2<float> position) {
  Obj::set_position(position);
  if (ball_) ball_->set_position(held_position());
}

bool Platform::contains(math::Point2<float> point) const {
  return std::fabs(point.x - position().x) <= settings::platform_width.value() / 2.0f &&
         std::fabs(point.y - position().y) <= settings::platform_height.value() / 2.0f;
}

// Does not add the new piece to the scene; set_special_ball() does that before calling here.
void Platform::set_ball(const boost::shared_ptr<Ball>& piece) {
  release_ball();
  hold(piece);
}

// Moving out leaves ball_ null, and the piece stays in the scene for the caller to deal with.
boost::shared_ptr<Ball> Platform::take_ball() { return std::move(ball_); }

void Platform::clear() {
  release_ball();
  next_shot_time_ = 0.0f;
}

void Platform::swap_ball() {
  if (!ready()) return;
  // The held piece (if any) takes the taken piece's place in the supply.
  boost::shared_ptr<Ball> taken = ball_;
  // taken goes in as the held piece, so finding it unchanged afterwards means there was no
  // exchange.
  game()->make_platform_ball(taken, ball_);
  if (taken == ball_) return;
  // hold() is used instead of set_ball(), which would remove the previous piece from the scene
  // although the supply now has it.
  hold(std::move(taken));
  ball_->set_layer(held_layer);
}

void Platform::shoot() {
  Game* owner = game();
  if (owner == nullptr || owner->stage_state() != Game::stage_playing || !ball_ || next_shot_time_ > owner->time()) {
    return;
  }
  const std::int32_t kind = ball_->kind();
  if (kind == ball_kind_lightning) {
    // A strike that reports false returns before the lines at the end, so the piece is kept and no
    // waiting time starts.
    if (!fire_lightning()) return;
  } else if (kind == ball_kind_aiming_hit) {
    if (!fire_aiming_hit()) return;
  } else {
    owner->post_action(boost::make_shared<GameAction>(GameAction::Shoot));
    const float speed = settings::platform_ball_speed.value();
    owner->add_shot(boost::make_shared<BallFree>(owner, ball_, SpeedTriple{speed, speed, 0.0f},
                                                 math::Point2<float>{0.0f, -1.0f}, true, 1, 0));
    if (kind == ball_kind_plain) owner->bonus_manager().count_shot();
  }
  ball_.reset();
  // With the default 0.5, a shot at time 10 blocks firing until 10.5, and at exactly 10.5 it is
  // allowed again.
  next_shot_time_ = owner->time() + settings::platform_time_ball.value();
}

bool Platform::fire_lightning() {
  Game& owner = *game();
  const auto* lightning = dynamic_cast<const BallLightning*>(ball_.get());
  const float width = lightning != nullptr ? lightning->width() : settings::special_rokul_width_lightning.value();
  const bool intensive = lightning != nullptr && lightning->intensive();
  const math::Point2<float> at = ball_->position();
  owner.post_action(make_game_action<GameActionLightning>(GameAction::Lightning, at, intensive));
  // The strip runs from the top of the field down to the piece and is cut at the side edges: width
  // 50 at x 10 covers 0 to 35.
  const FieldRect strip{std::max(at.x - width / 2.0f, 0.0f), 0.0f,
                        std::min(at.x + width / 2.0f, owner.rules().desktop_lx), at.y};
  FindRokulInRect_WithOutEntryWay query(owner, strip);
  query.run();
  query.remove_found();
  owner.remove_object(ball_);
  return true;
}

bool Platform::fire_aiming_hit() {
  Game& owner = *game();
  const auto* aiming = dynamic_cast<const BallAimingHit*>(ball_.get());
  const float radius = aiming != nullptr ? aiming->radius() : settings::special_rokul_radius_aiming_hit.value();
  const bool intensive = aiming != nullptr && aiming->intensive();
  // The circle is centred on the cursor, not on the launcher or its piece.
  FindRokulInCircle_WithOutEntryWay query(owner, owner.cursor_position(), radius);
  query.run();
  if (!query.any_on_game_way()) return false;
  // Posted only after the reach test, so a refused strike announces nothing.
  owner.post_action(make_game_action<GameActionAimingHit>(GameAction::AimingHit, intensive));
  query.remove_found();
  owner.remove_object(ball_);
  return true;
}

void Platform::set_special_ball(std::int32_t kind) {
  if (ball_ && ball_->kind() == kind) {
    if (auto* special = dynamic_cast<BallBonus*>(ball_.get())) make_intensive(*special);
    return;
  }
  const boost::shared_ptr<BallBonus> piece = make_special_ball(kind);
  // A kind that yields no piece leaves the held one untouched.
  if (!piece) return;
  if (game() != nullptr) game()->add_object(piece);
  set_ball(piece);
}

void Platform::update(float dt) {
  if (!ball_ && ready()) swap_ball();
  if (ball_) ball_->update(dt);
  // Comes last, so a piece is also let go when the stage stops being played during its own update.
  if (ball_ && game() != nullptr && game()->stage_state() != Game::stage_playing) release_ball();
}

boost::shared_ptr<Ball> Platform::next_ball_preview() const {
  if (!ready()) return {};
  return game()->next_ball_for_platform();
}

bool Platform::intensifier_active() const { return game() != nullptr && game()->bonus_manager().intensifier_active(); }

void Platform::save(io::OStream& out) const {
  io::write_byte(out, platform_version);
  Obj::save(out);
  io::write_shared(out, ball_);
  out.write_int32(next_shot_time_).write_int32(left_).write_int32(right_);
}

void Platform::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  io::read_shared(in, ball_);
  in.read_int32(next_shot_time_).read_int32(left_).read_int32(right_);
}

}  // namespace nurax::ob::logic
