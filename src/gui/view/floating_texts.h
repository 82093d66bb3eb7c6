// The builders of the floating texts that join the star effects: a caught
// bonus's name, the level-complete points and the ostrich's back-home word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/point2.h"

namespace nurax::ob::logic {
class Way;
}

namespace nurax::ob::gui {

class BasicRenderer;
class GameDesktop;
class TextRenderer;

// A TextRenderer (declared with the desktop's bonus-name seam).
std::shared_ptr<BasicRenderer> create_bonus_name_text(GameDesktop* desktop, math::Point2<float> point,
                                                      const std::string& text);
std::shared_ptr<TextRenderer> create_level_complete_points_text(GameDesktop* desktop, const math::Point2<float>& point,
                                                                std::int32_t points);
// At the first visible point of the way.
std::shared_ptr<TextRenderer> create_back_home_text(GameDesktop* desktop, const logic::Way& way);

}  // namespace nurax::ob::gui
