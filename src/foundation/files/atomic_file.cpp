#include "foundation/files/atomic_file.h"

#include <cerrno>
#include <exception>
#include <mutex>
#include <set>
#include <sstream>

#include "foundation/files/file_functions.h"
#include "foundation/log/log.h"
#include "foundation/stream/stream.h"
#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "platform/whole_file.h"

namespace nurax {

namespace {

bool is_access_error(std::uint32_t code) { return code == EACCES || code == EPERM || code == EROFS; }

bool lies_in(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// A save into one of the game's own folders that the folder refused: the
// player is told, once for each folder, since nothing of their progress
// will be kept there until they mend it.
void tell_unwritable_folder(const std::string& target) {
  const std::string folder = target.substr(0, target.find_last_of('/') + 1);
  if (!lies_in(target, platform::host_path(Lark::GetAppDataFolder())) &&
      !lies_in(target, platform::host_path(Lark::GetCommonAppDataFolder()))) {
    return;
  }
  static std::mutex lock;
  static std::set<std::string> told;
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (!told.insert(folder).second) return;
  }
  io::log_error.message() << "the folder '" << folder << "' may not be written to; progress is not saved";
  platform::MessageBoxRequest box;
  box.title = "Progress not saved";
  box.text = "Your progress cannot be saved: the folder '" + folder +
             "' may not be written to. Make it writable for your user to keep your progress.";
  box.icon = platform::MessageBoxIcon::warning;
  static_cast<void>(platform::show_message_box(box));
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                  const AtomicFileOptions& options) {
  const std::string target = platform::host_path(path);
  if (!create_directories_for(target)) {
    const std::uint32_t code = platform::last_error();
    error = "cannot create the folder of '" + target + "': " + platform::error_text(code);
    if (is_access_error(code)) tell_unwritable_folder(target);
    return false;
  }
  platform::FileSteps& steps = platform::FileSteps::or_host(options.steps);
  if (platform::replace_whole_file(target, bytes, error, steps, options.mode)) return true;
  // A refused temporary file, the first step, leaves its error last.
  if (is_access_error(platform::last_error())) tell_unwritable_folder(target);
  return false;
}

bool save_stream_file(const std::string& path, const std::function<void(io::OStream&)>& write, std::string& error,
                      const AtomicFileOptions& options) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  try {
    io::OStream out(&buffer);
    out.set_name(path);
    out.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    out.write_header();
    write(out);
  } catch (const std::exception& e) {
    // The caller reports error.
    error = std::string("cannot save '") + path + "': " + e.what();
    return false;
  }
  return replace_file(path, buffer.view(), error, options);
}

}  // namespace nurax
