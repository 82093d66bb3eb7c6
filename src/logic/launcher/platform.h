// The player's launcher: its track, the piece it holds, swapping, and firing
// shots and special pieces.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "logic/obj.h"

namespace nurax::ob::logic {

class Ball;

// The player's launcher: slides along a horizontal track near the bottom of
// the field, holds one piece just above itself and fires it straight up.
// Its position is its centre.
class Platform : public Obj {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Platform";

  Platform();

  // Version byte 0, the Obj body, the held piece, the shot time and the
  // track's ends.
  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  // The held piece leaves with the launcher.
  void on_detach() override;
  // Brings a held piece back into the Game's scene after loading.
  void relink() override;

  // Centres the launcher on its track at height y.
  void set_track(float y, float left, float right);
  // Clamped to the track (with left > right the right end wins).
  void move_to(float x);
  // Moves the launcher and its piece.
  void set_position(math::Point2<float> position);
  // Whether a point lies in the launcher's catch rectangle (edges included).
  bool contains(math::Point2<float> point) const;
  // Holds piece (the piece held before leaves the scene).
  void set_ball(const boost::shared_ptr<Ball>& piece);
  boost::shared_ptr<Ball> take_ball();
  const boost::shared_ptr<Ball>& ball() const { return ball_; }
  // Drops the held piece and the shot timer (reset and stage restart).
  void clear();
  // Exchanges the held piece with the supply piece nearest the launcher (or
  // takes one when it holds none); only while ready.
  void swap_ball();
  // Fires the held piece when the stage is being played and the timer
  // allows: lightning and aiming-hit pieces strike at once, any other piece
  // flies as a shot.
  void shoot();
  // Loads a bomb, lightning or aiming-hit piece; the same kind held already
  // is intensified instead.
  void set_special_ball(std::int32_t kind);
  // Takes a supply piece when empty-handed and ready; lets the piece go
  // once the stage is no longer being played.
  void update(float dt);
  // The piece a swap would take now, or null while the launcher is not ready.
  boost::shared_ptr<Ball> next_ball_preview() const;
  // Whether an intensifier effect runs (the launcher looks different then).
  bool intensifier_active() const;

  float next_shot_time() const { return next_shot_time_; }
  float left() const { return left_; }
  float right() const { return right_; }

 private:
  // Past the shooting block at the start of the stage, and the stage is
  // being played.
  bool ready() const;
  math::Point2<float> held_position() const;
  void hold(boost::shared_ptr<Ball> piece);
  void release_ball();
  bool fire_lightning();
  // False, with nothing done, when no piece on a way of the game lies
  // within reach of the cursor.
  bool fire_aiming_hit();

  boost::shared_ptr<Ball> ball_;
  float next_shot_time_ = 0.0f;
  float left_ = 0.0f;
  float right_ = 0.0f;
};

}  // namespace nurax::ob::logic
