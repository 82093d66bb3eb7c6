#include "lark/gui/tooltip.h"

namespace nurax::lark {

Tooltip::Tooltip(const std::string& skin_path, const std::string& property_manager_id)
    : Control(skin_path, property_manager_id) {}

Tooltip::~Tooltip() = default;

bool Tooltip::hit_test(const math::Point2<int>& point) { return Control::hit_test(point); }

}  // namespace nurax::lark
