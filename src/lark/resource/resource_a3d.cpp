/*
 * Reads an animation once through the supplied functions and refreshes that same object when its
 * file changes. Pointers handed out by get_a3d_resource therefore see the new content without
 * being fetched again.
 */
#include "lark/resource/resource_a3d.h"

#include "framework/app/lark_app_base.h"
#include "framework/resource/framework_resources.h"

namespace nurax::lark {

ResourceA3d::ResourceA3d(const std::string& id, const std::string& extra, const A3dFunctions& functions)
    : Resource(id, extra), functions_(functions) {
  if (functions_.load) animation_ = functions_.load(id);
  // After a failed load no watch is set, so a later change of the file does not bring the
  // animation in.
  if (!animation_) return;
  watch_.SetPath(id);
  watch_.SetCallback([this] { reload(); });
}

std::uint32_t ResourceA3d::memory_size() const {
  return animation_ && functions_.memory_size ? functions_.memory_size(*animation_) : 0;
}

void ResourceA3d::reload() {
  if (animation_ && functions_.reload) functions_.reload(*animation_, id());
}

std::shared_ptr<a3d::Animation> get_a3d_resource(resources::ResourceManager* manager, const std::string& path) {
  if (manager == nullptr) return {};
  const std::shared_ptr<resources::Resource> held = manager->get(ResourceA3d::type_name, path, "");
  const auto* resource = dynamic_cast<const ResourceA3d*>(held.get());
  // The returned pointer shares ownership, so is_data_in_use stays true while a caller keeps it.
  return resource != nullptr ? resource->animation() : nullptr;
}

std::shared_ptr<a3d::Animation> get_a3d_resource(const std::string& path) {
  const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
  return get_a3d_resource(Lark::FrameworkResources::ResourceManagerOf(app), path);
}

}  // namespace nurax::lark
