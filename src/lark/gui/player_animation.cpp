/*
 * Passes a standard shared pointer on as a boost one, sharing the same object.
 */
#include "lark/gui/player_animation.h"

#include <memory>

#include "lark/resource/resource_a3d.h"

namespace nurax::lark {

boost::shared_ptr<a3d::Animation> player_animation(const std::string& path) {
  std::shared_ptr<a3d::Animation> held = get_a3d_resource(path);
  if (!held) return nullptr;
  a3d::Animation* animation = held.get();
  // The deleter destroys nothing itself; it owns the original pointer, which is released along
  // with it.
  return boost::shared_ptr<a3d::Animation>(animation, [held = std::move(held)](a3d::Animation*) {});
}

}  // namespace nurax::lark
