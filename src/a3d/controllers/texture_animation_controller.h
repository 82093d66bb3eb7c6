// The controller that shows on its map the texture frame a texture
// animation names for the local time.
#pragma once

#include <utility>

#include <boost/shared_ptr.hpp>

#include "a3d/controllers/controller.h"
#include "a3d/controllers/texture_animation.h"

namespace nurax::lark::a3d {

class TextureAnimationController : public g::Controller {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::TextureAnimationController";

  // The Controller body, then the animation as a shared reference.
  void save(io::OStream& out) const override;
  // The range becomes the animation's.
  void load(io::IStream& in) override;

  // The target map's texture index; nothing without an animation or when
  // the target is not a map.
  void apply(float time) override;

  // begin and end become the animation's begin and end times.
  void update_range();

  void set_animation(boost::shared_ptr<TextureAnimation> animation) { animation_ = std::move(animation); }
  const boost::shared_ptr<TextureAnimation>& animation() const { return animation_; }

 private:
  boost::shared_ptr<TextureAnimation> animation_;
};

}  // namespace nurax::lark::a3d
