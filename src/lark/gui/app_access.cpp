/*
 * Finds the running application by casting the framework's current hooks object to the application
 * type, and reaches the screen offset and the resource manager from there. Each call looks the
 * object up again; no pointer is kept between calls.
 */
#include "lark/gui/app_access.h"

#include "framework/app/lark_app_base.h"
#include "framework/resource/framework_resources.h"
#include "resources/group_resource_manager.h"

namespace nurax::lark {

Lark::LarkAppBase* app_base() { return dynamic_cast<Lark::LarkAppBase*>(Lark::AppHooks::Current()); }

math::Point2<int> screen_offset() {
  Lark::LarkAppBase* app = app_base();
  if (app == nullptr) return {0, 0};
  const platform::POINT* offset = app->GetScreenOffset();
  return {static_cast<int>(offset->x), static_cast<int>(offset->y)};
}

resources::GroupResourceManager* group_resource_manager() {
  return dynamic_cast<resources::GroupResourceManager*>(Lark::FrameworkResources::ResourceManagerOf(app_base()));
}

}  // namespace nurax::lark
