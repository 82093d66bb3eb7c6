/*
 * Hands the clock to a target that is a map, bypassing local_time and the active flag.
 */
#include "a3d/controllers/map_video_texture_controller.h"

#include "a3d/objects/map.h"

namespace nurax::lark::a3d {

void MapVideoTextureController::apply(float time) {
  if (auto* map = dynamic_cast<Map*>(target())) map->set_video_time(time);
}

}  // namespace nurax::lark::a3d
