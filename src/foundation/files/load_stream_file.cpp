/*
 * Loads a stream file in two stages, so that the outcome tells where it failed. The platform reads
 * all bytes first, which settles absent or unreadable; then header and body are parsed from
 * memory, where an exception means damaged. found_of turns that outcome into what a file guard
 * records.
 */
#include "foundation/files/load_stream_file.h"

#include <exception>
#include <sstream>

#include "foundation/stream/stream.h"
#include "platform/whole_file.h"

namespace nurax {

StreamFileLoad load_stream_file(const std::string& path, int mask, const std::function<void(io::IStream&)>& read,
                                std::string& error, platform::FileSteps* steps) {
  std::string bytes;
  switch (platform::read_whole_file(path, platform::max_stored_file_size, bytes, error,
                                    platform::FileSteps::or_host(steps))) {
    case platform::WholeFile::absent:
      return StreamFileLoad::absent;
    case platform::WholeFile::failed:
      return StreamFileLoad::unreadable;
    case platform::WholeFile::done:
      break;
  }
  std::stringbuf buffer(std::move(bytes), std::ios::in | std::ios::binary);
  try {
    // The stream and its buffer are locals, so `read` must not keep the reference after it
    // returns.
    io::IStream in(&buffer);
    in.set_name(path);
    in.read_header();
    // Set after the header, so the caller's mask governs only the body.
    in.exceptions(mask);
    read(in);
  } catch (const std::exception& e) {
    // The caller reports error.
    error = "cannot read '" + path + "': " + e.what();
    return StreamFileLoad::damaged;
  }
  return StreamFileLoad::whole;
}

platform::StoredFileGuard::Found found_of(StreamFileLoad load) {
  switch (load) {
    case StreamFileLoad::damaged:
      return platform::StoredFileGuard::Found::damaged;
    case StreamFileLoad::unreadable:
      return platform::StoredFileGuard::Found::unreadable;
    case StreamFileLoad::absent:
    case StreamFileLoad::whole:
      break;
  }
  return platform::StoredFileGuard::Found::whole;
}

}  // namespace nurax
