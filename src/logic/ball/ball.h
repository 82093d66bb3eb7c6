// The ball piece, base of the special and placeholder pieces: its colour and
// kind, its place in a chain and its moves along the chain's way.
#pragma once

#include <cstdint>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "logic/ball/ball_colour.h"
#include "logic/obj.h"
#include "logic/way/way_position.h"

namespace nurax::ob::logic {

class Sequence;
class Way;

// A ball piece: what chains are made of, what the launcher holds and what
// flies as a shot. A piece in a chain keeps its place on the chain's way as
// its segment plus its Obj position.
class Ball : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Ball";

  // The factory form: kind and colour -1, no chain, roll_sign 0.
  Ball();
  Ball(math::Point2<float> position, std::int32_t layer, Sequence* chain, std::int32_t kind, std::int32_t colour);
  Ball(const Ball& other);
  ~Ball() override;

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  // A plain Ball for every kind.
  std::unique_ptr<Obj> clone() const override;
  // For a piece in a chain: takes the draw layer of its segment and keeps
  // turning towards the path direction while turning is set.
  void on_update(float dt) override;
  // Raised when placing the piece passed a portal.
  virtual void portal_passed();

  Sequence* chain() const { return chain_; }
  void set_chain(Sequence* chain) { chain_ = chain; }
  std::int32_t segment() const { return segment_; }
  void set_segment(std::int32_t segment) { segment_ = segment; }
  WayPosition way_position() const { return {segment_, position()}; }
  void set_way_position(const WayPosition& place) {
    segment_ = place.segment;
    set_position(place.position());
  }
  std::int32_t kind() const { return kind_; }
  std::int32_t colour() const { return colour_; }
  // An empty piece (a placeholder) never matches and is never reported removed.
  bool is_empty_piece() const { return kind_ == ball_kind_plain && colour_ == color_none; }
  float roll_sign() const { return roll_sign_; }
  bool turning() const { return turning_; }
  void set_turning(bool turning) { turning_ = turning; }

  // Turns the direction towards the chain's path direction by at most
  // max_step radians (flipping the facing past a quarter turn); true when
  // the direction was reached.
  bool turn_to_path(float max_step);
  void turn(float angle) { set_direction(direction() + angle); }
  // piece takes this piece's chain, place and list node; this piece leaves
  // the Game.
  void replace_by(const boost::shared_ptr<Ball>& piece);

  // Movement along the chain's way. place stores the place reached after
  // travelling a signed distance, turning and rolling the piece; link is
  // the portal crossed on the way there, or -1.
  void place(const WayPosition& at, float travelled, std::int32_t link);
  // Walks the piece by d along the way; false when a way end stopped it.
  bool move_by(float d);
  // Ends exactly gap ahead of other along the way (behind for gap < 0).
  void follow_at(const Ball& other, float gap);
  // The same for the piece whose arc length along the way is other_at;
  // returns the piece's own arc length where it ends, what the next piece
  // of a chain being packed follows.
  float follow_at(float other_at, float gap);
  // Moves ahead (dir +1) or behind to the first place 2R in a straight line
  // from other; a piece already that far stays. False when a way end stopped it.
  bool place_beside(const Ball& other, std::int32_t dir);

 private:
  const Way& way() const;

  Sequence* chain_ = nullptr;
  std::int32_t segment_ = 0;
  std::int32_t kind_ = ball_kind_unset;
  std::int32_t colour_ = -1;
  float roll_sign_ = 0.0f;
  bool turning_ = false;
};

}  // namespace nurax::ob::logic
