// Two chains of one way meeting: creatures destroyed, chains merged.
#include <algorithm>

#include "logic/ball/ball.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

void Sequence::join(Sequence& ahead) {
  // Both facing end pieces are read below, so neither chain may be empty.
  if (pieces_.empty() || ahead.pieces_.empty()) return;
  const Ball& a = *front_piece();
  const Ball& b = *ahead.rear_piece();
  const float gap = way_->distance_between(a.way_position(), b.way_position());
  if (head_region_ && ahead.tail_region_ && gap < settings::ostrel_connect_path.value()) {
    // The local pointers keep both regions alive after they leave the scene, as their positions
    // are still needed for the action.
    const boost::shared_ptr<OstrelRegion> head = take_head_region();
    const boost::shared_ptr<OstrelRegion> tail = ahead.take_tail_region();
    game_->remove_object(head);
    game_->remove_object(tail);
    game_->post_action(make_game_action<GameActionHeadAndTailDestroing>(GameAction::HeadAndTailDestroing,
                                                                        head->position(), tail->position()));
    game_->reset_destroy_series();
  }
  if (gap > diameter()) {
    WayPosition touching = a.way_position();
    float travelled = 0.0f;
    std::int32_t link = -1;
    way_->find_at_distance(a.position(), diameter(), touching, travelled, link);
    // With a at 100 and a diameter of 32 the touching point is 132: a piece at 140 lies beyond it
    // and the chains stay apart, while one at 130 never gets to this test and merges.
    if (way_->is_ahead(b.way_position(), touching)) return;
  }
  merge(ahead);
}

void Sequence::merge(Sequence& ahead) {
  game_->post_action(boost::make_shared<GameAction>(GameAction::SequencesConnection));
  const bool playing_path = game_->is_game_way(way_.get());
  if (way_.get() == game_->contour_way().get()) {
    // On the contour way the limits are taken over only when this chain's own z is zero.
    if (speed_.z == 0.0f) speed_.take_limits(ahead.speed_);
  } else if (speed_.z > 0.0f && ahead.speed_.z > 0.0f && ahead.speed_.z >= speed_.z) {
    // Elsewhere both must head forwards and the chain ahead be at least as fast: with z of 3 here
    // and 5 ahead the 5 wins, the other way round nothing changes.
    speed_.take_limits(ahead.speed_);
  }
  speed_.x = (ahead.speed_.x + speed_.x) * 0.5f;
  const std::int32_t ahead_combo = ahead.combo_count_;
  if (playing_path && ahead_combo > 0) {
    // With a minimum of 20, an increment of 5 and a combo of 3, the limit is 20 + 2 * 5 = 30.
    const float limit = settings::sequence_speed_after_connect_min.value() +
                        static_cast<float>(ahead_combo - 1) * settings::sequence_speed_after_connect_increment.value();
    speed_.x = std::min(speed_.x, limit);
  }
  // Remembers the seam before appending, since front_piece() then returns the far end of the
  // joined chain.
  const Piece joint = front_piece();
  append_pieces(ahead.pieces_);
  if (ahead.head_region_) set_head_region(ahead.take_head_region());
  if (game_->stage_state() == Game::stage_playing && playing_path && ahead_combo > 0) {
    // This count and whole_creature are taken before the removal, which can empty or split the
    // chain and move its regions.
    const std::int32_t chains_ahead = game_->chains_ahead_with_tail(*this);
    const bool whole_creature = head_region_ && tail_region_;
    std::vector<Piece> removed;
    Sequence* split_off = remove_run_ahead_if_three(*joint, removed);
    if (!removed.empty()) {
      Consumption consumption;
      consumption.add_progress = true;
      consumption.scored = true;
      consumption.award_points = true;
      consumption.creature_destroyed = pieces_.empty() && whole_creature;
      consumption.chains_ahead = chains_ahead;
      consumption.way = way_.get();
      game_->consume_pieces(removed, consumption);
    }
    // The combo goes on with the front part: 2 from the chain ahead and 0 of its own make 2.
    if (split_off != nullptr) split_off->set_combo_count(split_off->combo_count() + ahead_combo);
  }
  // The pieces now belong to this chain. Left in the old list, they would be taken out of the
  // scene by that chain's destructor.
  ahead.pieces_.clear();
  ++ahead.generation_;
  game_->remove_chain(ahead);
}

}  // namespace nurax::ob::logic
