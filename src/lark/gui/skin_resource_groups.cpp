// The skin's resource groups: loaded at once through the framework resource
// manager, one group load at a time in the process.
#include <mutex>

#include "foundation/exception.h"
#include "foundation/log/log.h"
#include "framework/resource/resource_manager.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {
namespace {

// Both skins and every screen load through the one manager, whose loading
// state is not shared safely.
std::mutex& group_load_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void Skin::load_resources(const std::string& group) {
  const std::lock_guard<std::mutex> lock(group_load_lock());
  if (skin_uses_group_resources() || resources_ == nullptr) return;
  if (resources_->LoadResources(group)) return;
  const std::string text = resources_->GetErrorText();
  default_error_log.message() << text << '\n';
  throw_runtime_error(NURAX_HERE, text.c_str());
}

void Skin::delete_resources(const std::string& group) {
  if (resources_ != nullptr) resources_->DeleteResources(group);
}

void create_skin(Lark::ResourceManager* resources, const std::string& group) {
  create_skin(resources);
  skin()->load_resources(group);
}

void create_common_skin(Lark::ResourceManager* resources, const std::string& group) {
  create_common_skin(resources);
  common_skin()->load_resources(group);
}

}  // namespace nurax::lark
