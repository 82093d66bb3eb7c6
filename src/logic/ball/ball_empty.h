// The placeholder piece that holds a knocked-out piece's slot in its chain for
// the shot rolling in.
#pragma once

#include <boost/weak_ptr.hpp>

#include "logic/ball/ball.h"

namespace nurax::ob::logic {

class BallFree;

// The invisible placeholder that keeps a knocked-out piece's place in its
// chain while the shot that knocked it rolls in. It is an empty piece: kind
// 0, colour 0.
class BallEmpty : public Ball {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::BallEmpty";

  BallEmpty();
  BallEmpty(math::Point2<float> position, boost::weak_ptr<BallFree> owner);
  // A placeholder that disappears takes its shot with it.
  ~BallEmpty() override;

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;
  // Passing a portal completes the shot's connection at once.
  void portal_passed() override;

  const boost::weak_ptr<BallFree>& owner() const { return owner_; }

 private:
  boost::weak_ptr<BallFree> owner_;
};

}  // namespace nurax::ob::logic
