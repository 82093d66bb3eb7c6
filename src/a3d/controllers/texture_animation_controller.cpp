/*
 * Turns the clock into a local time, asks the animation for the frame of that time and sets it on
 * the target map.
 */
#include "a3d/controllers/texture_animation_controller.h"

#include "a3d/objects/map.h"
#include "foundation/stream/shared_io.h"

namespace nurax::lark::a3d {

void TextureAnimationController::save(io::OStream& out) const {
  Controller::save(out);
  io::write_shared(out, animation_);
}

void TextureAnimationController::load(io::IStream& in) {
  Controller::load(in);
  io::read_shared(in, animation_);
  update_range();
}

void TextureAnimationController::apply(float time) {
  if (!active()) return;
  // Runs before the animation test so that current_time follows the clock even without an
  // animation.
  const float local = local_time(time);
  if (!animation_) return;
  if (auto* map = dynamic_cast<Map*>(target())) map->set_texture_index(animation_->frame_index(local));
}

void TextureAnimationController::update_range() {
  // Without an animation the present range stays.
  if (!animation_) return;
  set_begin(animation_->begin_time());
  set_end(animation_->end_time());
}

}  // namespace nurax::lark::a3d
