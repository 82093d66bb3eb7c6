#include "lark/gui/resource_local_path.h"

#include <locale>

#include "foundation/profile/profile.h"
#include "foundation/text.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"

namespace nurax::lark {

std::string resource_local_path(const std::string& path) {
  ProfileScope scope("resource_local_path");
  const std::locale locale;
  const std::string lower = to_lower_copy(path, locale);
  std::size_t at = lower.rfind("data", 0) == 0 ? 0 : std::string::npos;
  if (at != 0) {
    // Any other "data" could name a different file: callers fall back to the
    // path itself.
    const std::string folder = to_lower_copy(PathManager::process_path(), locale);
    if (folder.empty() || lower.rfind(folder, 0) != 0) return path;
    at = lower.find("data", folder.size());
    if (at == std::string::npos) return path;
  }
  return "data/" + localization() + lower.substr(at + 4);
}

}  // namespace nurax::lark
