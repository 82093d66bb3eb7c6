// The floating text that shows a caught bonus's name above the launcher, as
// the floating-text builders make it (floating_texts.cpp), and its age.
#pragma once

#include <memory>
#include <string>

#include "foundation/point2.h"

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;

std::shared_ptr<BasicRenderer> create_bonus_name_text(GameDesktop* desktop, math::Point2<float> position,
                                                      const std::string& name);
// Seconds since the text appeared.
float bonus_name_age(const BasicRenderer& text);

}  // namespace nurax::ob::gui
