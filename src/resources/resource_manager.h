// Hands out resources by type name, id and extra text, creating each through
// the loader registered for its type.
#pragma once

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include "resources/path_localizer.h"
#include "resources/resource.h"
#include "resources/resource_loader.h"

namespace nurax::resources {

class ResourceManager {
 public:
  ResourceManager();
  virtual ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // This manager caches nothing: every call creates a new resource.
  virtual std::shared_ptr<Resource> get(const std::string& type, const std::string& id, const std::string& extra);

  // Replaces an earlier loader of the type. Type names are case-sensitive.
  void register_loader(const std::string& type, std::shared_ptr<ResourceLoader> loader);
  // Takes ownership; the previous localizer is deleted unless it is the same.
  void set_path_localizer(PathLocalizer* localizer);

  // Creates through the type's loader, from the localized path first and,
  // when that comes out empty, from the id as given. Without a loader for
  // the type throws std::runtime_error "no loader for type" + type;
  // exceptions of the loader pass through.
  std::shared_ptr<Resource> do_load(const std::string& type, const std::string& id, const std::string& extra);

 private:
  // Loader threads create resources while the application registers the
  // loaders and the localizer, so the table and the localizer are read and
  // replaced under this lock; it is never held while a loader runs.
  mutable std::shared_mutex loaders_mutex_;
  std::map<std::string, std::shared_ptr<ResourceLoader>> loaders_;
  std::unique_ptr<PathLocalizer> localizer_;
};

}  // namespace nurax::resources
