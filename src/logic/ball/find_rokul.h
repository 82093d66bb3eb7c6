// Area removals: the search that gathers and removes the pieces a bomb, lightning, aiming hit or colour
// bomb reaches, in its circle, rectangle and one-colour-in-rectangle forms.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "logic/field_rect.h"

namespace nurax::ob::logic {

class Ball;
class BallFree;
class Game;

// Finds the pieces an area effect reaches, on chains and in flight, and
// removes them all at once: each run of consecutive pieces of a chain as
// one scored removal. Pieces of chains on the Game's lift way are never
// found.
class FindRokul {
 public:
  // A maximal run of found pieces of one chain, first being its rear-most.
  struct Run {
    boost::shared_ptr<Ball> first;
    std::int32_t count = 0;
  };

  explicit FindRokul(Game& game) : game_(&game) {}
  virtual ~FindRokul() = default;
  FindRokul(const FindRokul&) = delete;
  FindRokul& operator=(const FindRokul&) = delete;

  // Collects the runs of every live chain, then the live shots whose piece
  // passes the test.
  void run();
  // Removes the shots, then each run as a removal of its own; empties both.
  void remove_found();
  // Whether some run lies on one of the Game's ways.
  bool any_on_game_way() const;

  const std::vector<Run>& runs() const { return runs_; }
  const std::vector<boost::shared_ptr<BallFree>>& shots() const { return shots_; }

 protected:
  Game& game() const { return *game_; }
  // Whether the piece belongs to a chain on the Game's lift way.
  bool on_lift_way(const Ball& piece) const;

 private:
  virtual bool test(const Ball& piece) const = 0;

  Game* game_;
  std::vector<Run> runs_;
  std::vector<boost::shared_ptr<BallFree>> shots_;
};

// Pieces whose centre lies within a radius of a point, the edge included.
class FindRokulInCircle_WithOutEntryWay : public FindRokul {
 public:
  FindRokulInCircle_WithOutEntryWay(Game& game, math::Point2<float> centre, float radius)
      : FindRokul(game), centre_(centre), radius_squared_(radius * radius) {}

 private:
  bool test(const Ball& piece) const override;

  math::Point2<float> centre_;
  float radius_squared_;
};

// Pieces whose centre lies in a rectangle (right and bottom edges excluded).
class FindRokulInRect_WithOutEntryWay : public FindRokul {
 public:
  FindRokulInRect_WithOutEntryWay(Game& game, const FieldRect& rect) : FindRokul(game), rect_(rect) {}

 private:
  bool test(const Ball& piece) const override;

  FieldRect rect_;
};

// Pieces of exactly one colour in a rectangle: a wild piece is not of any
// other colour.
class FindRokulWithColorInRect_WithOutEntryWay : public FindRokul {
 public:
  FindRokulWithColorInRect_WithOutEntryWay(Game& game, const FieldRect& rect, std::int32_t colour)
      : FindRokul(game), rect_(rect), colour_(colour) {}

 private:
  bool test(const Ball& piece) const override;

  FieldRect rect_;
  std::int32_t colour_;
};

}  // namespace nurax::ob::logic
