// Saving a file whole over the platform's writer (platform/whole_file.h):
// its missing folders are made, and object-stream files are assembled in
// memory first, so that a failing writer touches no file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_steps.h"
#include "platform/whole_file.h"

namespace nurax {

namespace io {
class OStream;
}

struct AtomicFileOptions {
  // Null for the host's steps.
  platform::FileSteps* steps = nullptr;
  // The permission bits of a new file, less the umask: a player's saves are
  // theirs alone.
  unsigned mode = platform::private_file_mode;
};

// Makes bytes the whole content of path, creating its missing folders:
// through a temporary file of its own beside path, flushed and renamed over
// it. False, with the reason in error, when any step fails: path is then as
// it was and the temporary file is gone.
[[nodiscard]] bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                                const AtomicFileOptions& options = {});

// Writes an object-stream file: the stream header, then what `write` puts
// into the stream, assembled in memory and stored with replace_file. Every
// failure of the stream raises inside `write`; any exception that leaves it
// ends the save with false and its text in error, touching no file.
[[nodiscard]] bool save_stream_file(const std::string& path, const std::function<void(io::OStream&)>& write,
                                    std::string& error, const AtomicFileOptions& options = {});

}  // namespace nurax
