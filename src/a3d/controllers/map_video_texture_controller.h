// The controller that keeps a map's video on the animation clock; its range
// makes the video's length count in the animation's play time.
#pragma once

#include "a3d/controllers/controller.h"

namespace nurax::lark::a3d {

class MapVideoTextureController : public g::Controller {
 public:
  static constexpr const char* stream_name = "class nurax::lark::a3d::MapVideoTextureController";

  // The clock goes to the video unchanged: the range does not shape it.
  void apply(float time) override;
};

}  // namespace nurax::lark::a3d
