// Changing a chain's piece list: runs, cuts, splits, placeholders, regions.
#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/ball/ball_empty.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

// Compares addresses, not values, and answers end() for a piece outside this chain. count_run,
// replace_piece, substitute and remove_piece use the node without a test, so they need a piece
// that is in the list.
Sequence::iterator Sequence::node_of(const Ball& piece) {
  for (auto it = pieces_.begin(); it != pieces_.end(); ++it) {
    if (it->get() == &piece) return it;
  }
  return pieces_.end();
}

// The list runs from the rear piece to the front one, so a positive offset walks ahead. Leaving
// either end gives an empty pointer: from the third of five pieces, offset 2 gives the fifth and
// offset 3 nothing.
Sequence::Piece Sequence::find(const Ball& piece, std::int32_t offset) const {
  auto it = pieces_.begin();
  while (it != pieces_.end() && it->get() != &piece) ++it;
  if (it == pieces_.end()) return {};
  for (; offset > 0; --offset) {
    if (++it == pieces_.end()) return {};
  }
  for (; offset < 0; ++offset) {
    if (it == pieces_.begin()) return {};
    --it;
  }
  return *it;
}

bool Sequence::pieces_adjacent(const Ball& a, const Ball& b) const {
  if (a.chain() != this || b.chain() != this) return false;
  const Piece after = find(a, 1);
  const Piece before = find(a, -1);
  return after.get() == &b || before.get() == &b;
}

// Each piece is compared with its neighbour in the walk, not with the given colour, and start
// itself is not counted. If only equal colours match, colours 1 2 2 2 3 started at the middle with
// colour 2 give ahead 1, behind 1 and first at the second piece.
void Sequence::count_run(iterator start, std::int32_t colour, iterator& first, std::int32_t& ahead,
                         std::int32_t& behind) {
  ahead = 0;
  behind = 0;
  std::int32_t running = colour;
  for (auto it = std::next(start); it != pieces_.end(); ++it) {
    if (!colours_match((*it)->colour(), running)) break;
    ++ahead;
    running = (*it)->colour();
  }
  running = colour;
  first = start;
  while (first != pieces_.begin()) {
    --first;
    if (!colours_match((*first)->colour(), running)) {
      ++first;
      break;
    }
    ++behind;
    running = (*first)->colour();
  }
}

// The colour comes separately from the piece, so a caller can ask for the run the piece would have
// in another colour.
void Sequence::run_of(const Ball& piece, std::int32_t colour, std::int32_t& ahead, std::int32_t& behind) {
  iterator first;
  count_run(node_of(piece), colour, first, ahead, behind);
}

void Sequence::run_around(const Ball& piece, iterator& first, std::int32_t& ahead, std::int32_t& behind) {
  count_run(node_of(piece), piece.colour(), first, ahead, behind);
}

void Sequence::push_back_piece(const Piece& piece) {
  pieces_.push_back(piece);
  piece->set_chain(this);
  ++generation_;
}

void Sequence::push_front_piece(const Piece& piece) {
  pieces_.push_front(piece);
  piece->set_chain(this);
  ++generation_;
}

// A piece behind the reference goes in at the list's front, which is the chain's rear end.
void Sequence::attach_piece(const Piece& piece, const Ball& reference) {
  if (way_->is_ahead(reference.way_position(), piece->way_position())) {
    push_front_piece(piece);
  } else {
    push_back_piece(piece);
  }
}

void Sequence::append_pieces(const Pieces& pieces) {
  for (const Piece& piece : pieces) push_back_piece(piece);
}

void Sequence::hand_pieces_to(Sequence& target) {
  target.append_pieces(pieces_);
  // append_pieces has already pointed the pieces at the target; clear() would undo that and take
  // them out of the game.
  pieces_.clear();
  ++generation_;
}

// Overwrites the pointer inside the node, so order, length and generation_ stay the same. The old
// piece leaves the chain but not the game, and previous keeps it alive until its link is unset.
void Sequence::replace_piece(const Ball& old, const Piece& replacement) {
  const auto node = node_of(old);
  const Piece previous = *node;
  replacement->set_chain(this);
  replacement->set_way_position(previous->way_position());
  *node = replacement;
  previous->set_chain(nullptr);
}

Sequence::Piece Sequence::replace_with_empty(const Ball& old, const boost::weak_ptr<BallFree>& owner) {
  const Piece placeholder = boost::make_shared<BallEmpty>(old.position(), owner);
  game_->add_object(placeholder);
  replace_piece(old, placeholder);
  return placeholder;
}

// Unlike replace_piece, this sets neither chain nor way position on the replacement, which has to
// bring both, and it also takes the old piece out of the game.
void Sequence::substitute(const Ball& old, const Piece& replacement) {
  const auto node = node_of(old);
  const Piece previous = *node;
  *node = replacement;
  previous->set_chain(nullptr);
  game_->remove_object(previous);
}

Sequence::Piece Sequence::remove_piece(const Ball& piece, Sequence*& split_off) {
  const auto node = node_of(piece);
  const Piece taken = *node;
  std::vector<Piece> removed;
  cut(node, 1, removed, split_off);
  return taken;
}

Sequence::Piece Sequence::remove_piece(const Ball& piece) {
  Sequence* split_off = nullptr;
  return remove_piece(piece, split_off);
}

// Takes up to count pieces from first towards the front end. Placeholders leave the game at once,
// while real pieces go to removed and stay in the game for the caller to deal with. Cutting 3 from
// the third of seven pieces leaves two here and moves the last two to split_off; a cut that
// reaches either end splits nothing.
void Sequence::cut(iterator first, std::int32_t count, std::vector<Piece>& removed, Sequence*& split_off) {
  removed.clear();
  removed.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  split_off = nullptr;
  while (count > 0 && first != pieces_.end()) {
    const Piece piece = *first;
    piece->set_chain(nullptr);
    if (piece->is_empty_piece()) {
      game_->remove_object(piece);
    } else {
      removed.push_back(piece);
    }
    first = pieces_.erase(first);
    ++generation_;
    --count;
  }
  if (!pieces_.empty()) {
    split_off = split_at(first);
  } else {
    game_->remove_chain(*this);
  }
}

// Moves the pieces from it onwards into a new chain, or answers null when one part would be empty.
// The Game's list owns the new chain, not the caller.
Sequence* Sequence::split_at(iterator it) {
  if (it == pieces_.begin() || it == pieces_.end()) return nullptr;
  const boost::shared_ptr<Sequence> front = boost::make_shared<Sequence>(game_, way_, speed_);
  for (auto moving = it; moving != pieces_.end(); ++moving) front->push_back_piece(*moving);
  pieces_.erase(it, pieces_.end());
  ++generation_;
  // The pieces must be in place by now, because insert_chain sorts by the rear piece's position.
  game_->insert_chain(front);
  // The head region belongs to the front end and moves along; the tail region stays with this
  // chain.
  if (head_region_) front->set_head_region(take_head_region());
  // Only one part keeps rolling: the rear one unless the chain was being
  // pulled back.
  if (speed_.z < 0.0f || (speed_.z == 0.0f && speed_.x < 0.0f)) {
    speed_.set_zero();
  } else {
    front->speed().set_zero();
  }
  return front.get();
}

// Takes a and b in either order: with b directly ahead of a the cut falls before b, otherwise
// before a, which presumes that b is directly behind.
Sequence* Sequence::split_between(const Ball& a, const Ball& b) {
  const auto node_a = node_of(a);
  if (node_a != pieces_.end() && std::next(node_a) != pieces_.end() && std::next(node_a)->get() == &b) {
    return split_at(std::next(node_a));
  }
  return split_at(node_a);
}

Sequence* Sequence::remove_run(iterator first, std::int32_t count, std::vector<Piece>& removed) {
  Sequence* split_off = nullptr;
  cut(first, count, removed, split_off);
  for (const Piece& piece : removed) game_->remove_object(piece);
  const float impulse = settings::sequence_impulse_consume.value();
  // Drives the two parts apart. At speed 30 with forward acceleration and an impulse of 10,
  // split_at has stopped the front part, so it leaves at 10 while the rear goes on at 20.
  speed_.x -= impulse;
  if (split_off != nullptr) {
    split_off->speed().x += impulse;
    split_off->set_combo_count(1);
  }
  return split_off;
}

void Sequence::remove_run_if_three(const Ball& piece, std::vector<Piece>& removed) {
  removed.clear();
  iterator first;
  std::int32_t ahead = 0;
  std::int32_t behind = 0;
  run_around(piece, first, ahead, behind);
  if (behind + 1 + ahead > 2) remove_run(first, behind + 1 + ahead, removed);
}

Sequence* Sequence::remove_run_ahead_if_three(const Ball& piece, std::vector<Piece>& removed) {
  removed.clear();
  iterator first;
  std::int32_t ahead = 0;
  std::int32_t behind = 0;
  run_around(piece, first, ahead, behind);
  // A match only behind the piece is not enough here: ahead 0 and behind 4 make a run of five, yet
  // nothing is removed.
  if (ahead < 1 || behind + 1 + ahead <= 2) return nullptr;
  return remove_run(first, behind + 1 + ahead, removed);
}

void Sequence::remove_run_at(const Ball& piece, std::int32_t count, std::vector<Piece>& removed) {
  remove_run(node_of(piece), count, removed);
}

void Sequence::clear() {
  Pieces leaving;
  // The list is emptied before the removals, so a listener called by remove_object finds no pieces
  // here.
  leaving.swap(pieces_);
  ++generation_;
  for (const Piece& piece : leaving) {
    piece->set_chain(nullptr);
    if (game_ != nullptr) game_->remove_object(piece);
  }
  // A chain holding both regions takes them out of the game with it. A single one is passed on,
  // the head to the chain behind or the tail to the chain ahead, and leaves the game if there is
  // no such chain.
  if (head_region_ && tail_region_) {
    const boost::shared_ptr<OstrelRegion> head = take_head_region();
    const boost::shared_ptr<OstrelRegion> tail = take_tail_region();
    game_->remove_object(head);
    game_->remove_object(tail);
  } else if (head_region_) {
    Sequence* behind = game_->previous_chain_on_way(*this);
    if (behind != nullptr) {
      behind->set_head_region(take_head_region());
    } else {
      game_->remove_object(take_head_region());
    }
  } else if (tail_region_) {
    Sequence* ahead = game_->next_chain_on_way(*this);
    if (ahead != nullptr) {
      ahead->set_tail_region(take_tail_region());
    } else {
      game_->remove_object(take_tail_region());
    }
  }
}

void Sequence::create_regions() {
  head_region_ = boost::make_shared<OstrelRegion>(OstrelRegion::head_side, *this);
  tail_region_ = boost::make_shared<OstrelRegion>(OstrelRegion::tail_side, *this);
  game_->add_object(head_region_);
  game_->add_object(tail_region_);
}

boost::shared_ptr<OstrelRegion> Sequence::take_head_region() {
  boost::shared_ptr<OstrelRegion> region = std::move(head_region_);
  head_region_.reset();
  // Unsets the link so that the region does not point at this chain after it is handed on or
  // removed.
  if (region) region->set_chain(nullptr);
  return region;
}

boost::shared_ptr<OstrelRegion> Sequence::take_tail_region() {
  boost::shared_ptr<OstrelRegion> region = std::move(tail_region_);
  tail_region_.reset();
  if (region) region->set_chain(nullptr);
  return region;
}

void Sequence::set_head_region(boost::shared_ptr<OstrelRegion> region) {
  head_region_ = std::move(region);
  if (head_region_) head_region_->set_chain(this);
}

void Sequence::set_tail_region(boost::shared_ptr<OstrelRegion> region) {
  tail_region_ = std::move(region);
  if (tail_region_) tail_region_->set_chain(this);
}

}  // namespace nurax::ob::logic
