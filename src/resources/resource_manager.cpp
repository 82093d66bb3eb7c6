/*
 * Looks up a type's loader and localizes the path under a shared lock, then creates the resource
 * after releasing it, so a slow loader does not hold up registration. Registering a loader or
 * changing the localizer takes the same mutex exclusively.
 */
#include "resources/resource_manager.h"

#include <mutex>
#include <utility>

#include "foundation/exception.h"

namespace nurax::resources {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

std::shared_ptr<Resource> ResourceManager::get(const std::string& type, const std::string& id,
                                               const std::string& extra) {
  return do_load(type, id, extra);
}

void ResourceManager::register_loader(const std::string& type, std::shared_ptr<ResourceLoader> loader) {
  const std::unique_lock lock(loaders_mutex_);
  loaders_[type] = std::move(loader);
}

void ResourceManager::set_path_localizer(PathLocalizer* localizer) {
  const std::unique_lock lock(loaders_mutex_);
  // Resetting a unique_ptr to the pointer it already holds would delete the localizer and leave
  // the member dangling.
  if (localizer_.get() != localizer) localizer_.reset(localizer);
}

std::shared_ptr<Resource> ResourceManager::do_load(const std::string& type, const std::string& id,
                                                   const std::string& extra) {
  std::shared_ptr<ResourceLoader> loader;
  std::string path;
  {
    const std::shared_lock lock(loaders_mutex_);
    const auto found = loaders_.find(type);
    if (found != loaders_.end()) {
      // The copied shared_ptr keeps the loader alive if another thread replaces it before create
      // runs.
      loader = found->second;
      path = localizer_ ? localizer_->localize(id) : id;
    }
  }
  if (!loader) throw_runtime_error(NURAX_HERE, ("no loader for type" + type).c_str());
  std::shared_ptr<Resource> resource = loader->create(path, extra);
  // A language folder holds only the resources that differ.
  if (resource && resource->is_empty() && path != id) resource = loader->create(id, extra);
  return resource;
}

}  // namespace nurax::resources
