// A creature's head or tail region, which rides an end piece of its chain or
// roams the way until it finds one again.
#pragma once

#include <cstdint>

#include <boost/weak_ptr.hpp>

#include "logic/chain/speed_triple.h"
#include "logic/obj.h"
#include "logic/way/way_position.h"

namespace nurax::ob::logic {

class Ball;
class Sequence;

// The head (riding a chain's front-most piece) or the tail (riding its
// rear-most piece) of a creature. A region that lost its piece roams along
// the way on its own until it reaches its chain's end piece again.
class OstrelRegion : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::OstrelRegion";

  enum Side : std::int32_t { head_side = 0, tail_side = 1 };

  // The factory form: a detached head.
  OstrelRegion();
  OstrelRegion(std::int32_t side, Sequence& chain);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  void on_update(float dt) override;
  // Takes the roaming limits of its way's speed_ostrel_region triple.
  void on_attach() override;
  // The creature's knock record goes with it.
  void on_detach() override;

  std::int32_t side() const { return side_; }
  Sequence* chain() const { return chain_; }
  void set_chain(Sequence* chain) { chain_ = chain; }
  std::int32_t segment() const { return segment_; }
  WayPosition way_position() const { return {segment_, position()}; }
  boost::shared_ptr<Ball> piece() const { return piece_.lock(); }
  const SpeedTriple& speed() const { return speed_; }

  // Rides the chain's end piece of its side from now on.
  void attach_to(Sequence& chain);
  // Whether it rides its chain's end piece of its side.
  bool is_seated() const;
  // Turns towards the piece (or along the way) by an angle bound to the
  // distance d moved, never faster, then stores the place. Needs a chain.
  void place(const WayPosition& at, float d);

 private:
  // Takes the place |offset| from the piece, ahead for a head, behind for a tail.
  void follow();
  void roam(float dt);
  const boost::shared_ptr<Ball>& end_piece() const;
  float offset() const;

  std::int32_t side_ = head_side;
  Sequence* chain_ = nullptr;
  std::int32_t segment_ = -1;
  boost::weak_ptr<Ball> piece_;
  SpeedTriple speed_;
};

}  // namespace nurax::ob::logic
