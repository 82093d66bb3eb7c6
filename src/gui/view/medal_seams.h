// What the medal renderers take from Parts of the game view that come later:
// the star trail of a flying medal, built with the star effects
// (star_effects.cpp).
#pragma once

#include <memory>

#include "foundation/point2.h"

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;

// The stars a flying medal leaves at its position, moving with it.
std::shared_ptr<BasicRenderer> create_medal_effect(GameDesktop* desktop, math::Point2<float> position,
                                                   math::Point2<float> velocity);

}  // namespace nurax::ob::gui
