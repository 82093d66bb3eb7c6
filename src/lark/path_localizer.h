// The group resource manager's localizer: resources under "data/" are looked
// for first in the language's data folder ("data/<lang>", "data_<lang>" or
// "data-<lang>", whichever exists first); the manager falls back to the
// given path when the localized one does not load.
#pragma once

#include <string>

#include "resources/path_localizer.h"

namespace nurax::lark {

class PathLocalizer : public resources::PathLocalizer {
 public:
  // Looks for the language's folder now, through the archive when one is
  // registered; a code that is not a plain name stands for "en".
  explicit PathLocalizer(const std::string& localization);

  // The first "data/" in the path, then the first "data\", replaced by the
  // language's folder and "/"; the path unchanged when there is no folder.
  // Loader threads call it too: it only reads what construction fixed.
  std::string localize(const std::string& path) override;

  const std::string& localization() const { return localization_; }
  // Empty when none of the folders exists.
  const std::string& root() const { return root_; }

 private:
  std::string localization_;
  std::string root_;
};

}  // namespace nurax::lark
