// The running application as the controls and screens reach it: the
// framework's application object, its screen offset and its group resource
// manager.
#pragma once

#include "foundation/point2.h"

namespace Lark {
class LarkAppBase;
}

namespace nurax::resources {
class GroupResourceManager;
}

namespace nurax::lark {

// The process's application object; null when none exists.
Lark::LarkAppBase* app_base();
// Where the centred game area lies inside a larger full-screen surface;
// (0, 0) without an application.
math::Point2<int> screen_offset();
// The application's group resource manager; null without an application or
// when its resources are managed otherwise.
resources::GroupResourceManager* group_resource_manager();

}  // namespace nurax::lark
