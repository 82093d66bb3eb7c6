#include "framework/pak/replace_file.h"

#include "foundation/files/atomic_file.h"
#include "platform/file_system.h"

namespace Lark {

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error) {
  // One writer for every saved file: an exclusively created temporary file
  // in the same folder, flushed and renamed over the old one. These files
  // keep their customary "<name>.tmp".
  const std::string target = nurax::platform::host_path(path);
  // These files are written only into folders that exist, as before.
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  if (!nurax::platform::path_status(folder).directory) {
    error = "no folder for '" + target + "'";
    return false;
  }
  nurax::AtomicFileOptions options;
  options.temporary_name = target.substr(slash + 1) + ".tmp";
  return nurax::replace_file(target, bytes, error, options);
}

}  // namespace Lark
