/*
 * Steps a chain along its way, fills it with new pieces, and saves, restores and tears it down. In
 * a step the end piece facing the movement goes first, and pack then places the others one after
 * another from it; regions and pieces are updated after that. Placing a piece can change the list,
 * so the walks compare generation_ with the value they started from and stop when it differs. A
 * loaded chain has no Game, and relink must bind one before the first update.
 */
#include "logic/chain/sequence.h"

#include <cmath>
#include <limits>
#include <optional>

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/speed_changers.h"
#include "logic/chain/speed_step.h"
#include "logic/counted_io.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"
#include "logic/way/angle.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Sequence);

namespace {

constexpr std::uint8_t sequence_version = 0;

// The next colour of the debug switch "debug/@color_in_2_colors": 1, 5, 1, ...
// across every chain of the process.
std::int32_t next_two_colour() {
  static bool second = false;
  const std::int32_t colour = second ? color_black : color_red;
  second = !second;
  return colour;
}

}  // namespace

Sequence::Sequence() = default;

Sequence::Sequence(Game* game, boost::shared_ptr<Way> way, const SpeedTriple& speed)
    : game_(game), way_(std::move(way)), speed_(speed) {}

Sequence::~Sequence() {
  // What outlives the chain must not point at it.
  for (const boost::shared_ptr<OstrelRegion>& region : {head_region_, tail_region_}) {
    // A region or piece may already belong to another chain, so only pointers that still lead here
    // are cleared. This also runs for a chain without a Game.
    if (region && region->chain() == this) region->set_chain(nullptr);
  }
  for (const Piece& piece : pieces_) {
    if (piece->chain() == this) piece->set_chain(nullptr);
  }
  if (game_ == nullptr) return;
  const auto leave_scene = [this](const boost::shared_ptr<Obj>& object) {
    // An object with no Game is in no scene, so there is nothing to remove it from.
    if (object && object->game() != nullptr) game_->remove_object(object);
  };
  leave_scene(head_region_);
  leave_scene(tail_region_);
  for (const Piece& piece : pieces_) leave_scene(piece);
}

float Sequence::diameter() const { return 2.0f * settings::ball_radius.value(); }

void Sequence::update(float dt) {
  if (pieces_.empty()) {
    game_->remove_chain(*this);
    return;
  }
  const bool playing_path = game_->is_game_way(way_.get());
  // On a game way the combo lasts from step to step only while the same-colour connection holds.
  if (playing_path && !same_color_connection_holds(*game_, *this)) combo_count_ = 0;
  // The rules run before the speed is advanced, so they already shape this step.
  game_->speed_rules().apply(*this);
  // A step cut short by a way end drops the current speed to zero but leaves the limits y and z as
  // they are.
  if (!move(advance_speed(speed_, dt))) speed_.x = 0.0f;
  // The regions come after the move so that they ride the end pieces at their new places.
  if (head_region_) head_region_->update(dt);
  if (tail_region_) tail_region_->update(dt);
  for (const Piece& piece : pieces_) piece->update(dt);
  if (speed_.x >= settings::sequence_speed_for_sound_rolling.value() && playing_path) {
    game_->post_action(make_game_action<GameActionSequenceRoll>(GameAction::SequenceRoll, speed_.x));
  }
}

bool Sequence::move(float d) {
  if (d == 0.0f || pieces_.empty()) return true;
  float avail = d > 0.0f ? way_->distance_to_last(front_piece()->way_position())
                         : way_->distance_from_first(rear_piece()->way_position());
  // Negative room would flip the sign of d below and send the chain the wrong way.
  if (avail < 0.0f) avail = 0.0f;
  bool full = true;
  if (std::fabs(d) > avail) {
    // With d = -8 and 5 left to the start of the way, the chain moves by -5 and the result is
    // false.
    d = avail * static_cast<float>(sign(d));
    full = false;
  }
  // The moving end piece may leave the chain while it is placed (a
  // placeholder passing a portal); the copy keeps it alive meanwhile.
  if (d > 0.0f) {
    const Piece front = front_piece();
    front->move_by(d);
    pack(-1);
  } else {
    const Piece rear = rear_piece();
    rear->move_by(d);
    pack(1);
  }
  return full;
}

void Sequence::pack(std::int32_t dir) {
  if (pieces_.size() < 2) return;
  const float gap = diameter();
  const std::uint32_t generation = generation_;
  // Placing a piece can change the chain (a placeholder that passes a portal
  // lets its shot complete at once); the walk then ends, and the next step
  // packs what is left. Each piece follows the arc length where the one
  // before it ended.
  const bool portals = way_->has_portals();
  const auto follow = [portals](const Piece& piece, float followed_at, float piece_gap) {
    // On a way without portals the shared pointer copy is skipped for each piece.
    if (!portals) return piece->follow_at(followed_at, piece_gap);
    // The piece may leave the chain while it is placed.
    const Piece kept = piece;
    return kept->follow_at(followed_at, piece_gap);
  };
  if (dir == -1) {
    auto it = std::prev(pieces_.end());
    // With the front piece at 100 and a diameter of 32, the next ones go to 68, then 36.
    float followed_at = way_->distance_at((*it)->way_position());
    for (; it != pieces_.begin(); --it) {
      followed_at = follow(*std::prev(it), followed_at, -gap);
      // The node it points at may be gone, so the walk has to end before the iterator is used
      // again.
      if (generation_ != generation) return;
    }
  } else {
    auto it = pieces_.begin();
    float followed_at = way_->distance_at((*it)->way_position());
    for (; std::next(it) != pieces_.end(); ++it) {
      followed_at = follow(*std::next(it), followed_at, gap);
      if (generation_ != generation) return;
    }
  }
}

void Sequence::lay_out_from(const WayPosition& front) {
  if (pieces_.empty()) return;
  const float gap = diameter();
  const std::uint32_t generation = generation_;
  auto it = std::prev(pieces_.end());
  (*it)->set_way_position(front);
  (*it)->set_direction(way_->angle(front.segment));
  for (; it != pieces_.begin(); --it) {
    const Piece behind = *std::prev(it);
    // The piece starts from its neighbour's place and is then shifted by one gap, so where it was
    // before plays no part.
    behind->set_way_position((*it)->way_position());
    behind->follow_at(**it, -gap);
    if (generation_ != generation) return;
    behind->set_direction(way_->angle(behind->segment()));
  }
}

bool Sequence::make_room(const Ball& other, std::int32_t dir) {
  // An empty chain has nothing in the way, which counts as success.
  if (pieces_.empty()) return true;
  bool result = false;
  if (dir == 1) {
    const Piece rear = rear_piece();
    result = rear->place_beside(other, 1);
    // Runs even when the end piece was stopped short, so the rest of the chain is spaced from
    // wherever it ended up.
    pack(1);
  } else {
    const Piece front = front_piece();
    result = front->place_beside(other, -1);
    pack(-1);
  }
  return result;
}

void Sequence::spawn(std::uint32_t count, std::int32_t max_run, const WayPosition& start, std::int32_t dir,
                     const ColourSource& colour_source, bool avoid_repeat) {
  if (count == 0) return;
  const float gap = dir == 1 ? diameter() : -diameter();
  if (max_run < 1) max_run = 1;
  std::optional<std::int32_t> previous_run_colour;
  Piece previous;
  std::uint32_t made = 0;
  while (made < count) {
    std::int32_t colour = colour_source();
    if (avoid_repeat && previous_run_colour) {
      // After ten redraws a repeated colour is accepted, so a source with a single colour cannot
      // hang the loop.
      for (int redraw = 0; redraw < 10 && colour == *previous_run_colour; ++redraw) colour = colour_source();
    }
    // A max_run of 3 gives runs of 1 to 3. The last run is cut off at count: with 5 pieces asked
    // for and runs of 3 and 3, the second gets only 2.
    std::int32_t run_length = platform::rand() % max_run + 1;
    if (settings::debug_color_in_2_colors.value()) {
      run_length = 2;
      colour = next_two_colour();
    }
    previous_run_colour = colour;
    for (std::int32_t i = 0; i < run_length && made < count; ++i, ++made) {
      const Piece piece = boost::make_shared<Ball>(math::Point2<float>{}, -1, this, ball_kind_plain, colour);
      piece->set_rotation(static_cast<float>(2 * platform::rand()) * pi / static_cast<float>(platform::rand_max));
      if (dir == 1) {
        push_back_piece(piece);
      } else {
        push_front_piece(piece);
      }
      if (previous) {
        piece->set_way_position(previous->way_position());
        piece->follow_at(*previous, gap);
      } else {
        // Only the first new piece uses start. Pieces already in the chain are not consulted, so
        // the caller must pick a start that fits beside them.
        piece->set_way_position(start);
      }
      piece->set_direction(way_->angle(piece->segment()));
      // Without a Game the pieces stay out of the scene until relink adds them.
      if (game_ != nullptr) game_->add_object(piece);
      previous = piece;
    }
  }
}

// The Game must not be null once the chain holds a piece or a region.
void Sequence::relink(Game* game) {
  game_ = game;
  for (const Piece& piece : pieces_) {
    piece->set_game(game);
    game->add_object(piece);
  }
  for (const boost::shared_ptr<OstrelRegion>& region : {head_region_, tail_region_}) {
    if (!region) continue;
    region->set_game(game);
    game->add_object(region);
  }
}

void Sequence::save(io::OStream& out) const {
  // load reads the fields in exactly this order. The Game and generation_ are not written.
  io::write_byte(out, sequence_version);
  io::write_shared(out, way_);
  write_triple(out, speed_);
  write_count(out, pieces_.size());
  for (const Piece& piece : pieces_) io::write_shared(out, piece);
  io::write_shared(out, head_region_);
  io::write_shared(out, tail_region_);
  out.write_int32(combo_count_);
}

void Sequence::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  // Until relink, the destructor then leaves the scene alone.
  game_ = nullptr;
  io::read_shared(in, way_);
  read_triple(in, speed_);
  pieces_.clear();
  ++generation_;
  std::uint32_t count = 0;
  if (read_count(in, count)) {
    // Stops at the first stream failure, so a damaged count cannot keep the loop running.
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      Piece piece;
      io::read_shared(in, piece);
      // Null entries are dropped, because the other methods dereference each piece unchecked; the
      // chain can thus end up shorter than count.
      if (piece) pieces_.push_back(piece);
    }
  }
  io::read_shared(in, head_region_);
  io::read_shared(in, tail_region_);
  in.read_int32(combo_count_);
}

}  // namespace nurax::ob::logic
