/*
 * Saves a file whole or reports why it could not. save_stream_file runs the caller's writer on a
 * stream in memory and passes the collected bytes to replace_file, which makes the folders and has
 * the platform writer swap the content in. Failures in replace_file also go to save_notice().
 */
#include "foundation/files/atomic_file.h"

#include <exception>
#include <sstream>

#include "foundation/files/file_functions.h"
#include "foundation/files/save_notice.h"
#include "foundation/stream/stream.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/whole_file.h"

namespace nurax {

bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                  const AtomicFileOptions& options) {
  const std::string target = platform::host_path(path);
  if (!create_directories_for(target)) {
    // The code is taken first, since building the message could change the last error.
    const std::uint32_t code = platform::last_error();
    error = "cannot create the folder of '" + target + "': " + platform::error_text(code);
    static_cast<void>(save_notice().note(target, code));
    return false;
  }
  platform::FileSteps& steps = platform::FileSteps::or_host(options.steps);
  if (platform::replace_whole_file(target, bytes, error, steps, options.mode)) return true;
  // The failing step leaves its error last (a refused temporary file, a
  // full disk while writing or flushing).
  static_cast<void>(save_notice().note(target, platform::last_error()));
  return false;
}

bool save_stream_file(const std::string& path, const std::function<void(io::OStream&)>& write, std::string& error,
                      const AtomicFileOptions& options) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  try {
    io::OStream out(&buffer);
    out.set_name(path);
    // The mask is set before the header is written, so a failure there raises too.
    out.exceptions(io::bad_bit | io::short_bit | io::fail_bit);
    out.write_header();
    write(out);
  } catch (const std::exception& e) {
    // The caller reports error.
    error = std::string("cannot save '") + path + "': " + e.what();
    return false;
  }
  // Reached only when the writer returned normally, so half-written content never gets to disk.
  return replace_file(path, buffer.view(), error, options);
}

}  // namespace nurax
