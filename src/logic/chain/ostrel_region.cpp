/*
 * Carries a region along the way in one of two modes and turns it smoothly as it goes. Each update
 * asks is_seated which mode applies: follow rides the chain's end piece, roam travels alone, and
 * both end in place, which turns the region and stores where it is. The weak piece_ links the
 * modes, since roam sets it on reaching the end piece and the next update then rides. The region
 * does not own chain_, and a chain that is destroyed sets it to null.
 */
#include "logic/chain/ostrel_region.h"

#include <cmath>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/chain/speed_step.h"
#include "logic/game/game.h"
#include "logic/game/medals_stats.h"
#include "logic/settings.h"
#include "logic/way/angle.h"
#include "logic/way/geometry.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(OstrelRegion);

namespace {

constexpr std::uint8_t ostrel_region_version = 0;

}  // namespace

OstrelRegion::OstrelRegion() : Obj({0.0f, 0.0f}, -1) {}

OstrelRegion::OstrelRegion(std::int32_t side, Sequence& chain) : Obj({0.0f, 0.0f}, -1), side_(side) {
  attach_to(chain);
}

const boost::shared_ptr<Ball>& OstrelRegion::end_piece() const {
  return side_ == head_side ? chain_->front_piece() : chain_->rear_piece();
}

float OstrelRegion::offset() const {
  const float radius = settings::ball_radius.value();
  return side_ == head_side ? radius + settings::ostrel_head_offset.value()
                            : -(radius + settings::ostrel_tail_offset.value());
}

void OstrelRegion::attach_to(Sequence& chain) {
  chain_ = &chain;
  if (chain.empty()) return;
  const boost::shared_ptr<Ball>& piece = end_piece();
  piece_ = piece;
  segment_ = piece->segment();
  set_position(piece->position());
  follow();
  // Overrides the limited turn follow has just made, so a newly attached region faces along the
  // way at once.
  set_direction(chain.way().angle(segment_));
}

bool OstrelRegion::is_seated() const {
  const boost::shared_ptr<Ball> piece = piece_.lock();
  // A piece that still lives but is no longer the end piece does not count. The empty test has to
  // come before end_piece, which reads the list's end.
  return piece && chain_ != nullptr && !chain_->empty() && piece == end_piece();
}

void OstrelRegion::on_attach() {
  if (chain_ == nullptr || game() == nullptr) return;
  const SpeedTriple& limits = game()->way_settings(&chain_->way()).speed_ostrel_region;
  speed_.y = limits.y;
  // The sides get opposite signs: from a z of 5 a tail takes 5 and a head -5.
  speed_.z = side_ == tail_side ? limits.z : -limits.z;
}

void OstrelRegion::on_detach() {
  if (game() != nullptr) game()->medal_tally().forget_region(*this);
}

void OstrelRegion::on_update(float dt) {
  if (chain_ == nullptr) return;
  const std::int32_t layer = chain_->way().layer_at(segment_);
  set_layer(layer == -1 ? -1 : layer + 1);
  if (is_seated()) {
    follow();
    // Kept in step with the chain, so a region that loses its piece starts roaming at the speed it
    // rode with.
    speed_.x = chain_->speed().x;
  } else {
    // Must come before roam, because place would otherwise keep turning the region towards a piece
    // that is no longer the end.
    piece_.reset();
    roam(dt);
  }
}

void OstrelRegion::follow() {
  const boost::shared_ptr<Ball> piece = piece_.lock();
  const Way& way = chain_->way();
  WayPosition at = piece->way_position();
  float travelled = 0.0f;
  std::int32_t link = -1;
  way.find_at_distance(piece->position(), offset(), at, travelled, link);
  if (game() != nullptr) post_teleportation(link, *game());
  // While riding, the turn limit comes from the way distance between piece and region, not from
  // the length of the step.
  place(at, std::fabs(way.distance_between(piece->way_position(), at)));
}

void OstrelRegion::roam(float dt) {
  const float s = advance_speed(speed_, dt);
  const Way& way = chain_->way();
  WayPosition at = way_position();
  float distance = s;
  std::int32_t link = -1;
  way.move(at, distance, link);
  if (game() != nullptr) post_teleportation(link, *game());
  if (!chain_->empty()) {
    const boost::shared_ptr<Ball>& piece = end_piece();
    if (side_ == head_side) {
      // With an offset of 30, a head takes the piece once it is less than 30 ahead of it; the
      // tail's test mirrors this.
      if (way.distance_between(piece->way_position(), at) < offset()) piece_ = piece;
    } else if (way.distance_between(at, piece->way_position()) < -offset()) {
      piece_ = piece;
    }
  }
  place(at, std::fabs(s));
}

void OstrelRegion::place(const WayPosition& at, float d) {
  float target = 0.0f;
  if (const boost::shared_ptr<Ball> piece = piece_.lock()) {
    // Both sides face forwards: a head looks away from its piece, a tail towards it. position() is
    // still the old place here, as the new one is stored last.
    target = side_ == head_side ? angle_of(position() - piece->position()) : angle_of(piece->position() - position());
  } else {
    target = chain_->way().angle(segment_);
  }
  const float step = settings::ostrel_speed_rotation.value() * d;
  float diff = target - direction();
  // Turns the short way round: from 3.0 to -3.0 the difference -6.0 becomes about 0.28.
  if (std::fabs(diff) > pi) diff += diff > 0.0f ? -two_pi : two_pi;
  if (step >= std::fabs(diff)) {
    set_direction(target);
  } else {
    set_direction(direction() + step * static_cast<float>(sign(diff)));
  }
  segment_ = at.segment;
  set_position(at.position());
}

void OstrelRegion::save(io::OStream& out) const {
  io::write_byte(out, ostrel_region_version);
  Obj::save(out);
  io::write_shared(out, stored_chain_ref(chain_));
  out.write_int32(side_).write_int32(segment_);
  io::write_weak(out, piece_);
  write_triple(out, speed_);
}

void OstrelRegion::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  boost::shared_ptr<Sequence> chain;
  io::read_shared(in, chain);
  // Only the plain pointer is kept and the shared reference ends with this call, so the chain
  // needs another owner.
  chain_ = chain.get();
  in.read_int32(side_).read_int32(segment_);
  io::read_weak(in, piece_);
  read_triple(in, speed_);
}

}  // namespace nurax::ob::logic
