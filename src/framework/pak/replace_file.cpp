#include "framework/pak/replace_file.h"

#include "platform/file_system.h"
#include "platform/system_error.h"

namespace Lark {

namespace {

bool Fail(std::string& error, const std::string& what) {
  error = what + ": " + nurax::platform::error_text(nurax::platform::last_error());
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error) {
  namespace platform = nurax::platform;
  const std::string target = platform::host_path(path);
  const std::string temporary = target + ".tmp";
  const platform::FileHandle handle = platform::open_file(
      temporary, {platform::FileAccess::write, platform::FileCreation::create_always});
  if (handle == platform::invalid_file_handle) return Fail(error, "cannot create '" + temporary + "'");
  const bool written =
      platform::write_file(handle, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
      platform::flush_file(handle);
  if (!written) {
    Fail(error, "cannot write '" + temporary + "'");
    platform::close_file(handle);
    platform::remove_file(temporary);
    return false;
  }
  if (!platform::close_file(handle)) {
    Fail(error, "cannot write '" + temporary + "'");
    platform::remove_file(temporary);
    return false;
  }
  if (!platform::rename_path(temporary, target)) {
    Fail(error, "cannot replace '" + target + "'");
    platform::remove_file(temporary);
    return false;
  }
  return true;
}

}  // namespace Lark
