// The creator of the resources of one type name, registered with a manager.
#pragma once

#include <memory>
#include <string>

#include "resources/resource.h"

namespace nurax::resources {

class ResourceLoader {
 public:
  virtual ~ResourceLoader() = default;
  // May throw; the manager passes the exception on to whoever asked.
  virtual std::shared_ptr<Resource> create(const std::string& id, const std::string& extra) = 0;
};

}  // namespace nurax::resources
