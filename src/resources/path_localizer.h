// Redirects resource paths to a language's folder before the loader sees
// them.
#pragma once

#include <string>

namespace nurax::resources {

class PathLocalizer {
 public:
  virtual ~PathLocalizer() = default;
  virtual std::string localize(const std::string& path) = 0;
};

}  // namespace nurax::resources
