// The shot (a piece in free flight) and the choice of a knocked-out piece's direction; the shot's steps are
// split over ball_free.cpp, ball_free_hit.cpp and ball_free_roll.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "foundation/stream/io_object.h"
#include "logic/chain/speed_triple.h"
#include "logic/way/way_position.h"

namespace nurax::ob::logic {

class Ball;
class BallEmpty;
class Game;
class OstrelRegion;
class Sequence;

// A shot: one piece flying outside every chain, fired by the launcher or
// knocked out of a chain. It consumes a run it touches, or knocks the touched
// piece out and rolls into its place; a shot that meets no piece ends on
// the contour, where it starts a chain of its own or rolls into one.
class BallFree : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BallFree";

  // The factory form.
  BallFree();
  // Puts the piece on the flying layer and aims at the contour.
  BallFree(Game* game, boost::shared_ptr<Ball> ball, const SpeedTriple& speed, math::Point2<float> direction,
           bool collides, std::int32_t run_credits, std::int32_t knock_depth,
           boost::weak_ptr<OstrelRegion> head_region = {}, boost::weak_ptr<OstrelRegion> tail_region = {});
  // A carried piece leaves the scene, and a slot still held leaves its chain.
  ~BallFree() override;

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  // Binds the Game after loading and brings the carried piece into its scene.
  void relink(Game* game);

  void update(float dt);
  // The removal step of Game::remove_shot: a carried piece leaves the scene.
  void release_piece();
  // A chain piece this shot's piece overlaps (Game::gather_collisions).
  void register_contact(const boost::weak_ptr<Ball>& piece);
  // Hands the carried piece over to its slot.
  void complete_connection();

  Game* game() const { return game_; }
  const boost::shared_ptr<Ball>& ball() const { return ball_; }
  const SpeedTriple& speed() const { return speed_; }
  math::Point2<float> direction() const { return direction_; }
  bool collides() const { return collides_; }
  bool connecting() const { return connecting_; }
  bool on_contour() const { return on_contour_; }
  const WayPosition& contour_target() const { return contour_target_; }
  boost::shared_ptr<Ball> slot() const { return slot_.lock(); }
  std::int32_t knock_depth() const { return knock_depth_; }
  std::int32_t run_credits() const { return run_credits_; }
  const boost::weak_ptr<OstrelRegion>& head_region_ref() const { return head_region_ref_; }
  const boost::weak_ptr<OstrelRegion>& tail_region_ref() const { return tail_region_ref_; }
  bool ignores(const Ball& piece) const;

 private:
  // By overlap, ascending; of two equal overlaps the first stays.
  using Contacts = std::map<float, boost::weak_ptr<Ball>>;

  void aim_at_contour();
  void move_and_hit();
  // The hit piece's run is consumed when it makes three with the shot;
  // false when it does not.
  bool consume(const boost::shared_ptr<Ball>& hit);
  void knock_out(const boost::shared_ptr<Ball>& hit);
  void connect_step(float dt);
  // One step of rolling into a contour chain.
  void insert(float dt);
  void land_on_contour();
  // False while target lies ahead along the flight by more than one step.
  bool reached(math::Point2<float> target, float dt) const;
  // Turns the carried piece around pivot by angle, keeping 2R from it.
  void turn_around(math::Point2<float> pivot, float heading, float angle);
  // max(1, |speed of the pivot's chain| / the max_speed of its way's reference).
  float turn_factor(const Ball& pivot) const;
  // Scores a removal of this shot's run.
  void score(const std::vector<boost::shared_ptr<Ball>>& removed, Sequence& chain, std::int32_t chains_ahead,
             bool whole_creature, bool between);

  Game* game_ = nullptr;
  boost::shared_ptr<Ball> ball_;
  SpeedTriple speed_;
  math::Point2<float> direction_;
  bool collides_ = false;
  bool connecting_ = false;
  bool on_contour_ = false;
  WayPosition contour_target_;
  std::vector<boost::weak_ptr<Ball>> ignore_list_;
  boost::weak_ptr<Ball> slot_;
  math::Point2<float> slot_last_position_;
  boost::weak_ptr<Ball> pivot_;
  boost::weak_ptr<Ball> previous_pivot_;
  math::Point2<float> pivot_last_position_;
  float remaining_angle_ = 0.0f;
  std::vector<boost::weak_ptr<Ball>> contour_contacts_;
  boost::weak_ptr<Ball> contour_pivot_;
  math::Point2<float> contour_pivot_last_position_;
  Contacts contacts_;
  std::int32_t knock_depth_ = 0;
  std::int32_t run_credits_ = 1;
  boost::weak_ptr<OstrelRegion> head_region_ref_;
  boost::weak_ptr<OstrelRegion> tail_region_ref_;
};

// Chooses the free direction out of origin nearest to direction: direction
// itself or a tangent to the circle of radius r around a neighbour, the
// circles being obstacles. With no free candidate direction stays.
void choose_knock_direction(math::Point2<float>& direction, math::Point2<float> origin,
                            const math::Point2<float>* previous, const math::Point2<float>* next, float r);

}  // namespace nurax::ob::logic
