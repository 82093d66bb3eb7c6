#include "pak/replace_file.h"

#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/whole_file.h"

namespace Lark {

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error,
                         nurax::platform::FileSteps* steps, unsigned mode) {
  const std::string target = nurax::platform::host_path(path);
  // A copy that leaves the player's files alone passes over them, made
  // folders or not.
  if (nurax::platform::passes_over_save_set(target)) return true;
  // These files are written only into folders that exist, as before.
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  if (!nurax::platform::path_status(folder).directory) {
    error = "no folder for '" + target + "'";
    return false;
  }
  return nurax::platform::replace_whole_file(target, bytes, error, nurax::platform::FileSteps::or_host(steps), mode);
}

}  // namespace Lark
